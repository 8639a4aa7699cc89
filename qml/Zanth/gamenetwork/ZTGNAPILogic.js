// Queue and transfer of ZanthGameNetworkAPI. One copy runs per api (no library marker), so the queue
// and the transfer in flight belong to that api. What comes back for a request is classified by the
// delivery rules (DeliveryRules.js); this file does what a row says about sending.
.import Zanth 1.0 as Zanth
.import "DeliveryRules.js" as Rules

var sendRequestQueue = []
// While an answer is dispatched, requests made by its handlers wait, so that they go out in order and
// after the connection state has been updated.
var dispatching = false
var requestNumber = 0
// The request whose answer could twice not be told: the next request's outcome decides what it was.
var inDoubt = null

function defaultHostingUrl() {
    var configured = system.getConfigValue("gameNetworkHostingUrl")
    return configured ? String(configured) : "https://gamenetwork.zanth.io/api/"
}

function getSendRequestQueue() {
    return sendRequestQueue
}

function setSendRequestQueue(queue) {
    sendRequestQueue = queue ? queue : []
    updateWaitingForResponse()
}

function addToSendRequestQueue(request) {
    sendRequestQueue.push(request)
}

// Every request keeps one id from its first sending on, through the offline store and restarts; the
// id is the client's own and never sent.
function newRequestId() {
    requestNumber++
    return Date.now() + "-" + requestNumber + "-" + Math.floor(Math.random() * 1000000)
}

function sameRequest(first, second) {
    return !!first && !!second && first.__requestId !== undefined && first.__requestId === second.__requestId
}

// The JSON text sent: functions and the client's own "__" members stay out.
function wireText(request) {
    var sent = {}
    for (var key in request) {
        if (key.indexOf("__") !== 0)
            sent[key] = request[key]
    }
    return JSON.stringify(sent)
}

// JSON text for logs and message boxes: login tokens never show, nor the client's own "__" members.
function maskedText(value) {
    return JSON.stringify(value, function(key, member) {
        if (key.indexOf("__") === 0)
            return undefined
        if ((key === "token" || key === "oauth_token") && member !== undefined && member !== null && member !== "")
            return "***"
        return member
    })
}

function platformName() {
    var platforms = [[Zanth.System.IOS, "iOS"], [Zanth.System.Android, "Android"], [Zanth.System.Mac, "Mac"],
                     [Zanth.System.Windows, "Windows"], [Zanth.System.Symbian, "Symbian"],
                     [Zanth.System.Meego, "Meego"], [Zanth.System.Linux, "Linux"],
                     [Zanth.System.BlackBerry, "BlackBerry"]]
    for (var i = 0; i < platforms.length; ++i) {
        if (system.isPlatform(platforms[i][0]))
            return platforms[i][1]
    }
    return "Unknown Platform"
}

function getEncryptedRequest(request) {
    return api.url + encodeURIComponent(Zanth.GibberishAES.enc(wireText(request), api.password))
}

function isRequestWithActionInQueue(action, key) {
    for (var i = 0; i < sendRequestQueue.length; ++i) {
        if (sendRequestQueue[i].action === action && sendRequestQueue[i].key === key)
            return true
    }
    return false
}

function isRequestOnItsWay(request) {
    if (sameRequest(api.currentlySendingRequest, request) || sameRequest(inDoubt, request))
        return true
    for (var i = 0; i < sendRequestQueue.length; ++i) {
        if (sameRequest(sendRequestQueue[i], request))
            return true
    }
    return false
}

function isInDoubt(request) {
    return sameRequest(inDoubt, request)
}

// A packet that may have reached the server goes again as the very same packet (token, counter and
// time), so that the server's counter check tells: it is either taken now or refused as already there.
// Kept writes do so in any later session too; any request does once right after an unknown outcome.
function isSamePacketResend(request) {
    if (request.__resendSamePacket)
        return request.requestTimeStamp !== undefined
    return request.action !== "login" && !!request.__kept && !!request.__onWire && request.__sentTimestamp !== undefined
}

// Queues the request; a login goes to the front, and so does a packet of this session sent again, which
// must reach the server before any later counter of its session (behind the logins and the packets
// already there, in order). A packet of an earlier session gets no later counter: it waits its turn
// rather than hold up the requests already waiting. It is sent as soon as nothing is in flight.
function sendRequest(request) {
    if (!request || !request.action) {
        console.debug("ERROR: ZanthGameNetworkAPI: a request without action was not sent")
        return
    }
    // A request without JSON text (data holding itself) could never leave: in flight, it would hold
    // every later request back for good.
    try {
        wireText(request)
    } catch (exception) {
        console.debug("ERROR: ZanthGameNetworkAPI: the", request.action, "request has no JSON text (" + exception
                      + "), it was not sent")
        return
    }
    var isNew = request.__requestId === undefined
    if (isNew)
        request.__requestId = newRequestId()
    if (request.action === "login") {
        sendRequestQueue.unshift(request)
    } else if (isSamePacketResend(request) && ofThisSession(request)) {
        var at = 0
        while (at < sendRequestQueue.length && (sendRequestQueue[at].action === "login"
                                                || isSamePacketResend(sendRequestQueue[at])))
            ++at
        sendRequestQueue.splice(at, 0, request)
    } else {
        sendRequestQueue.push(request)
    }
    if (isNew)
        api.requestQueued(request)
    sendFirstRequestFromQueue()
}

function ofThisSession(request) {
    return !api.authenticated || request.__sentToken === undefined || request.__sentToken === api.__authenticationToken
}

// Requests made by work go out only once all of them are queued, so that their order is the queue's.
function sendTogether(work) {
    var wasDispatching = dispatching
    dispatching = true
    try {
        work()
    } finally {
        dispatching = wasDispatching
    }
    sendFirstRequestFromQueue()
}

function sendFirstRequestFromQueue() {
    if (canTransmit() && sendRequestQueue.length > 0)
        transmit(sendRequestQueue.shift())
    updateWaitingForResponse()
}

function canTransmit() {
    return !dispatching && api.initialized && !api.pauseRequests && api.currentlySendingRequest === undefined
}

// While offline, the request that began the error is sent again to see whether the service is back.
function retryConnection() {
    var probe = api.firstRequestForConnectionError
    if (api.connectionError && probe && canTransmit())
        transmit(probe)
    updateWaitingForResponse()
}

function updateWaitingForResponse() {
    api.waitingForResponse = api.currentlySendingRequest !== undefined || api.pauseRequests
}

function isProbe(request) {
    return sameRequest(request, api.firstRequestForConnectionError)
}

function stamp(request) {
    if (isSamePacketResend(request)) {
        if (request.__sentToken === undefined)
            delete request.token
        else
            request.token = request.__sentToken
        if (request.__sentTimestamp === undefined)
            delete request.timestamp
        else
            request.timestamp = request.__sentTimestamp
        request.__sentBefore = !!request.__onWire
        request.__onWire = true
        return
    }
    request.__sentBefore = false
    if (api.authenticated && !request.ignoreToken)
        request.token = api.__authenticationToken
    else
        delete request.token
    if (request.action === "login") {
        delete request.timestamp
    } else {
        request.timestamp = api.timestamp
        api.timestamp = api.timestamp + 1
    }
    request.requestTimeStamp = Date.now()
    request.__sentToken = request.token
    request.__sentTimestamp = request.timestamp
    // From here on the server may have it: a game killed now finds it so at its next start.
    request.__onWire = true
}

// A request of the session that can't have the session: the owner keeps it (a write) or drops it.
function needsSession(request) {
    return api.requireSession && !api.authenticated && request.action !== "login" && !request.ignoreToken
            && !isSamePacketResend(request)
}

function transmit(request) {
    // While offline a new request is reported at once; only the request that began the error goes out
    // again, when the back-off says so. A login is sent as it is: its answer ends the error just as well.
    if (api.connectionError && request.action !== "login" && !isProbe(request)) {
        forwardConnectionError(request, connectionErrorObject(request))
        sendFirstRequestFromQueue()
        return
    }
    if (api.simulateConnectionError) {
        forwardConnectionError(request, connectionErrorObject(request))
        sendFirstRequestFromQueue()
        return
    }
    if (needsSession(request)) {
        emitError({ code: 90, errorType: "notAuthenticated", serverRequest: request,
                    message: "This request was not a login although the user is not authenticated" })
        sendFirstRequestFromQueue()
        return
    }
    // The same request may wait a second time (sent again from the offline store while it probed).
    sendRequestQueue = sendRequestQueue.filter(function(queued) { return !sameRequest(queued, request) })
    api.currentlySendingRequest = request
    api.waitingForResponse = true
    stamp(request)
    api.requestSent(request)
    if (!transfer.send(getEncryptedRequest(request)))
        console.debug("ERROR: ZanthGameNetworkAPI: the", request.action, "request could not be started")
}

// Ends a transfer still in flight without reporting it (the api is going away).
function abortTransfer() {
    transfer.abort()
}

function connectionErrorObject(request, reason) {
    var errorObject = { code: 1, errorType: "connectionError", serverRequest: request,
                        message: "Could not establish internet connection" }
    if (reason)
        errorObject.reason = reason
    return errorObject
}

function emitError(errorData) {
    try {
        api.error(errorData)
    } catch (exception) {
        console.debug("ERROR: ZanthGameNetworkAPI: an error handler failed:", exception)
    }
}

function forwardConnectionError(request, errorObject) {
    var reported
    if (!api.connectionError) {
        reported = true
        api.firstRequestForConnectionError = request
        errorObject.firstTimeConnectionErrorOccured = true
    } else {
        reported = !isProbe(request)
        errorObject.firstTimeConnectionErrorOccured = false
    }
    if (api.currentlySendingRequest === request)
        api.currentlySendingRequest = undefined
    api.connectionError = true
    if (reported)
        emitError(errorObject)
    updateWaitingForResponse()
}

// However often it happens, the request is not given up: the back-off of the owner sends it again.
function serviceUnavailable(request, errorObject) {
    forwardConnectionError(request, errorObject)
    sendFirstRequestFromQueue()
}

function parseAnswer(text) {
    if (!text)
        return null
    try {
        var answer = JSON.parse(text)
        return answer !== null && typeof answer === "object" && !Array.isArray(answer) ? answer : null
    } catch (exception) {
        return null
    }
}

// The transfer of the request in flight has ended: its outcome gets its row of the delivery rules.
function transferFinished(outcome) {
    var request = api.currentlySendingRequest
    if (!request)
        return
    var plainText = ""
    var response = null
    if (outcome.kind === "answer" && outcome.status >= 200 && outcome.status <= 299) {
        plainText = Zanth.GibberishAES.dec(outcome.text, api.password)
        response = parseAnswer(plainText)
    }
    // A request that never left has not been put on the wire by this transfer.
    if (outcome.kind === "unreachable") {
        request.__onWire = !!request.__sentBefore
        api.requestUnsent(request)
    }
    var verdict = Rules.classify(request, outcome, response, !!request.__sentBefore)
    settle(request, verdict, plainText)
}

function serverResultCallback(text, request) {
    transferFinished({ kind: "answer", status: 200, text: text })
}

function settle(request, verdict, plainText) {
    var doubted = inDoubt !== null && !sameRequest(inDoubt, request) ? inDoubt : null
    if (verdict.rule.answered) {
        answerReceived(request, verdict, plainText)
        if (doubted && inDoubt === doubted) {
            inDoubt = null
            console.debug("WARNING: ZanthGameNetworkAPI: the server answers again, the", doubted.action,
                          "request whose answer could not be told is set aside")
            guarded(doubted, function() { api.requestSetAside(doubted, "its answer could twice not be told") })
        }
        return
    }
    if (doubted) {
        // The server does not answer the next request either: the service is unavailable, and the first
        // request is the first again.
        inDoubt = null
        api.currentlySendingRequest = undefined
        forwardConnectionError(doubted, connectionErrorObject(doubted, verdict.reason))
        forwardConnectionError(request, connectionErrorObject(request, verdict.reason))
        sendFirstRequestFromQueue()
        return
    }
    if (verdict.row === "unavailable") {
        serviceUnavailable(request, connectionErrorObject(request, verdict.reason))
        return
    }
    unknownOutcome(request, verdict)
}

// The same packet goes once more, before anything else; when its outcome can't be told again, the next
// request goes and tells whether the server answers at all.
function unknownOutcome(request, verdict) {
    api.currentlySendingRequest = undefined
    request.__unknownOutcomes = (request.__unknownOutcomes ? request.__unknownOutcomes : 0) + 1
    if (request.__unknownOutcomes < 2) {
        console.debug("WARNING: ZanthGameNetworkAPI: whether the server has the", request.action, "request is"
                      + " unknown (" + verdict.reason + "), it goes once more as the same packet")
        request.__resendSamePacket = true
        sendRequestQueue.unshift(request)
        sendFirstRequestFromQueue()
        return
    }
    delete request.__resendSamePacket
    delete request.__unknownOutcomes
    // Only a request its owner keeps is worth the doubt; any other is dropped here (a read is asked again,
    // a login tried again later by its owner).
    if (request.__kept && request.action !== "login") {
        console.debug("WARNING: ZanthGameNetworkAPI: whether the server has the", request.action, "request is"
                      + " unknown again (" + verdict.reason + "), the next request goes first")
        inDoubt = request
    } else {
        console.debug("ERROR: ZanthGameNetworkAPI: the answer to the", request.action, "request could twice not be"
                      + " told (" + verdict.reason + "), it is dropped")
    }
    guarded(request, function() { api.requestInDoubt(request) })
    // Offline, only the first request would go: the next one goes now, as the first of its own.
    if (api.connectionError && inDoubt === request)
        api.connectionError = false
    sendFirstRequestFromQueue()
}

// The service answered the request: it is dispatched, the connection counts as back, and the next
// request goes out.
function answerReceived(request, verdict, plainText) {
    var response = verdict.response
    var isLogin = request.action === "login"
    api.requestCounter = api.requestCounter + 1
    api.lastRequest = wireText(request)
    api.lastResponse = plainText ? plainText : JSON.stringify(response)
    if (isLogin) {
        if (verdict.row === "taken")
            api.__authenticationToken = response.data.token
        else
            console.debug("ERROR: user could not successfully be logged in, response status was", response.status)
    }
    if (api.currentlySendingRequest === request)
        api.currentlySendingRequest = undefined
    delete request.__resendSamePacket
    delete request.__unknownOutcomes
    request.__verdict = verdict
    dispatching = true
    guarded(request, function() { api.responseFinished(request, response) })
    if (isLogin && verdict.row === "taken")
        guarded(request, function() { api.authenticated = true })
    if (typeof request.callback === "function")
        guarded(request, function() { request.callback(request, response) })
    dispatching = false
    delete request.__verdict
    api.connectionError = false
    sendFirstRequestFromQueue()
}

// A failing handler of one answer must not keep the next request from going out.
function guarded(request, step) {
    try {
        step()
    } catch (exception) {
        console.debug("ERROR: ZanthGameNetworkAPI: handling the answer to", request.action, "failed:", exception)
    }
}
