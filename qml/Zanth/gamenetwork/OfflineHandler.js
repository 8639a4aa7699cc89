// Keeps the game network's write requests until the server has taken them, so that scores and
// achievements made offline, or still unsent when the game quits, reach the server later, and once. A
// write is stored when it is made, with the packet it left with as soon as it leaves, and leaves the
// store as its row of the delivery rules (DeliveryRules.js) says: taken, or already there (a packet
// refused as received), or dropped with one error line (refused by the server, its session refused three
// times, failed three times). Set aside (the server failed it, or its answer could twice not be told), it
// waits, still stored, for the next session while the requests behind it go on; while the service can't
// be reached the writes keep their order and the request that failed first is tried again with a growing
// pause, for as long as it takes. A packet that may have reached the server goes again as the very same
// packet, in any later session, until the server tells whether it has it.
// Included by ZanthGameNetworkLogic.js; works on the ids of ZanthGameNetwork.
.import "DeliveryRules.js" as Rules

// A login is never kept: the next start or reconnection logs in by itself.
var writeActions = ["save_level", "submit_score", "add_score", "add_achievement_progress", "create_challenge",
                    "accept_challenge", "update_user", "disconnect_device", "delete_user_facebook_data"]
// The members of a request that make its packet; the store keeps them from the moment it leaves.
var packetMembers = ["token", "timestamp", "requestTimeStamp", "__sentToken", "__sentTimestamp", "__onWire"]

var offlineSendingQueue = []
// False until the stored queue has been read: writes made before (from another item's onCompleted)
// wait in offlineSendingQueue and join the stored ones then.
var storedQueueRead = false
// Id of each write set aside in this run -> the number of session starts it waits for.
var setAsideIds = {}
// Session starts (logins, resumed sessions, sync()) in this run.
var sessionsStarted = 0
// Ids of the writes dropped: one that fails later is not stored again.
var droppedIds = {}
// Milliseconds until the next try while offline; grows until the server answers.
var retryDelay = 0

function isWriteRequest(request) {
    return !!request && writeActions.indexOf(request.action) >= 0
}

// The stored form: no callbacks and none of the api's passing members.
function copyOf(request) {
    return JSON.parse(JSON.stringify(request, function(key, member) {
        return key === "__verdict" || key === "__resendSamePacket" || key === "__unknownOutcomes"
                || key === "__sentBefore" ? undefined : member
    }))
}

function indexOfStored(request) {
    for (var i = 0; i < offlineSendingQueue.length; ++i) {
        if (api.isSameRequest(offlineSendingQueue[i], request))
            return i
    }
    return -1
}

function storedCopy(request) {
    var index = request ? indexOfStored(request) : -1
    return index >= 0 ? offlineSendingQueue[index] : null
}

function storeOfflineSendingQueue() {
    if (storedQueueRead)
        localStorage.setValue(localStorage.localOfflineSendingQueue, offlineSendingQueue)
}

// A request as an earlier release stored it: without an id (the oldest form) it gets one; one that had
// left (its packet recorded) counts as one that may have reached the server.
function upgradeStored(request) {
    if (request.__requestId === undefined)
        request.__requestId = "stored-" + Date.now() + "-" + Math.floor(Math.random() * 1000000000)
    request.__kept = true
    if (request.__onWire === undefined && request.__sentTimestamp !== undefined)
        request.__onWire = true
    return request
}

// Reads the stored queue (the first start stores an empty one). Writes made before it was read come
// after the stored ones, and like them go out from the store once a session starts.
function initializeAfterAppStart() {
    var stored = localStorage.readValue(localStorage.localOfflineSendingQueue, undefined)
    if (!Array.isArray(stored)) {
        if (stored !== undefined)
            console.debug("ERROR: OfflineHandler: the stored offline queue is no list and was dropped")
        stored = []
    }
    stored = stored.filter(function(request) {
        if (request !== null && typeof request === "object" && typeof request.action === "string")
            return true
        console.debug("ERROR: OfflineHandler: a stored request without action was dropped:", api.maskedText(request))
        return false
    })
    var early = offlineSendingQueue
    offlineSendingQueue = stored.map(upgradeStored)
    storedQueueRead = true
    for (var i = 0; i < early.length; ++i) {
        if (indexOfStored(early[i]) < 0)
            offlineSendingQueue.push(early[i])
    }
    api.setSendRequestQueue(api.getSendRequestQueue().filter(function(request) { return !isWriteRequest(request) }))
    applySizeBound()
    storeOfflineSendingQueue()
}

// Stores a write request (without its callbacks) unless it is stored already. While there is no session
// it waits in the store for the next one rather than going out without a token.
function keepRequest(request) {
    if (!isWriteRequest(request) || indexOfStored(request) >= 0 || droppedIds[request.__requestId])
        return
    request.__kept = true
    offlineSendingQueue.push(copyOf(request))
    applySizeBound()
    storeOfflineSendingQueue()
}

// A store that would grow without end keeps its newest writes.
function applySizeBound() {
    var limit = gameNetwork.offlineSendingQueueLimit
    while (limit > 0 && offlineSendingQueue.length > limit) {
        var oldest = offlineSendingQueue.shift()
        droppedIds[oldest.__requestId] = true
        console.debug("ERROR: OfflineHandler: more than", limit, "writes wait for the server"
                      + " (offlineSendingQueueLimit), the oldest was dropped:", api.maskedText(oldest))
    }
}

function copyPacket(from, to) {
    for (var i = 0; i < packetMembers.length; ++i) {
        var name = packetMembers[i]
        if (from[name] === undefined)
            delete to[name]
        else
            to[name] = from[name]
    }
}

// The stored copy learns the packet the write left with before any answer: should the game end before
// one, the next start sends the same packet again.
function requestSent(request) {
    var stored = request && request.__kept ? storedCopy(request) : null
    if (!stored)
        return
    copyPacket(request, stored)
    storeOfflineSendingQueue()
}

function requestUnsent(request) {
    requestSent(request)
}

// The server answered the packet or refused it for good: the write goes as a new packet next time.
function forgetPacket(request) {
    for (var i = 0; i < packetMembers.length; ++i)
        delete request[packetMembers[i]]
}

// The server has the request: its stored copy is done with.
function requestAnswered(request) {
    var index = indexOfStored(request)
    delete setAsideIds[request.__requestId]
    if (index < 0)
        return
    offlineSendingQueue.splice(index, 1)
    storeOfflineSendingQueue()
}

// The line comes first: a game that ends in between has a dropped write with its line, or a stored one.
function drop(request, reason) {
    var index = indexOfStored(request)
    if (index < 0)
        return
    console.debug("ERROR: ZanthGameNetwork: the", request.action, "write was dropped (" + reason + "):",
                  api.maskedText(request))
    offlineSendingQueue.splice(index, 1)
    droppedIds[request.__requestId] = true
    delete setAsideIds[request.__requestId]
    storeOfflineSendingQueue()
}

// The server refused the write itself: it is never sent again.
function refused(request, reason) {
    if (isWriteRequest(request))
        drop(request, "the server refused it with " + reason)
}

// The server refused the write for its session: true when a new login is wanted, false when the write
// was dropped at its third such refusal.
function refusedForSession(request, reason) {
    var stored = storedCopy(request)
    if (!stored)
        return true
    stored.__sessionRefusals = (stored.__sessionRefusals ? stored.__sessionRefusals : 0) + 1
    if (stored.__sessionRefusals >= Rules.mostSessionRefusals) {
        drop(request, "the server refused its session " + stored.__sessionRefusals + " times, last with " + reason)
        return false
    }
    if (request.__sentBefore)
        console.debug("WARNING: ZanthGameNetwork: the", request.action, "write goes again as a new packet after"
                      + " its session was refused, the server may have taken it already:", api.maskedText(request))
    forgetPacket(stored)
    forgetPacket(request)
    storeOfflineSendingQueue()
    console.debug("WARNING: ZanthGameNetwork: the server refused the session of the", request.action, "write ("
                  + reason + "), it goes again after a new login")
    return true
}

// The server failed the write, or its answer could twice not be told: it waits, still stored, for a
// later session (not the one that starts next when waitOneMore), as the same packet while an earlier
// one may have reached the server. The third time it is dropped.
function setAside(request, reason, keepPacket, waitOneMore) {
    var stored = storedCopy(request)
    if (!stored)
        return
    stored.__failures = (stored.__failures ? stored.__failures : 0) + 1
    if (stored.__failures >= Rules.mostServerFailures) {
        drop(request, "the server failed it " + stored.__failures + " times, last with " + reason)
        return
    }
    if (!keepPacket)
        forgetPacket(stored)
    setAsideIds[request.__requestId] = sessionsStarted + (waitOneMore ? 1 : 0)
    storeOfflineSendingQueue()
    console.debug("WARNING: ZanthGameNetwork: the", request.action, "write is set aside (" + reason
                  + "), it stays stored and goes again when the next session starts")
}

function isSetAside(request) {
    return setAsideIds[request.__requestId] !== undefined
}

function sessionStarts() {
    ++sessionsStarted
}

// Sends every stored request that is not already on its way, in the store's order; each gets a fresh
// counter and token, or its own packet while that may have reached the server. A stored write already
// waiting in the api (made while a login or the request that ended an outage was on its way) takes its
// place in that order too, behind the older ones: the server must see a player's writes in the order
// they were made (the last name chosen is the name). The writes set aside go only when a later session
// starts, behind the others; none goes without a session.
function sendStoredRequests(sessionStarting) {
    if (!api.authenticated)
        return
    api.sendTogether(function() {
        var waiting = api.getSendRequestQueue()
        var queued = {}
        var others = []
        for (var i = 0; i < waiting.length; ++i) {
            if (isWriteRequest(waiting[i]) && indexOfStored(waiting[i]) >= 0)
                queued[waiting[i].__requestId] = waiting[i]
            else
                others.push(waiting[i])
        }
        api.setSendRequestQueue(others)
        var stored = offlineSendingQueue.slice()
        var released = []
        for (var j = 0; j < stored.length; ++j) {
            var id = stored[j].__requestId
            if (queued[id]) {
                api.sendRequest(queued[id])
                continue
            }
            if (setAsideIds[id] !== undefined) {
                if (sessionStarting && sessionsStarted > setAsideIds[id])
                    released.push(stored[j])
                continue
            }
            if (!api.isRequestOnItsWay(stored[j]))
                api.sendRequest(copyOf(stored[j]))
        }
        // A write set aside was passed by the ones behind it once already: it goes behind them again, so
        // that two failing writes can't take turns ahead of the others.
        for (var k = 0; k < released.length; ++k) {
            delete setAsideIds[released[k].__requestId]
            if (!api.isRequestOnItsWay(released[k]))
                api.sendRequest(copyOf(released[k]))
        }
    })
}

function showMessage(level, title, text) {
    if (gameNetwork.errorReportingLevel >= level)
        nativeUtils.displayMessageBox(title, text)
}

// Every error of the api and every refusal of the server comes here.
function handleConnectionError(errorData) {
    if (!errorData)
        return
    var request = errorData.serverRequest
    if (errorData.code === 2) {
        var serverData = errorData.serverResponse && errorData.serverResponse.data ? errorData.serverResponse.data : {}
        showMessage(1, "GameNetwork Error", "An error with code " + serverData.code
                    + " occured when connecting to the GameNetwork Server. Please try again later.\n\nError Message: "
                    + serverData.message)
    } else if (errorData.code === 1) {
        if (errorData.firstTimeConnectionErrorOccured)
            showMessage(2, "Connection Error", "Could not connect to the internet. The services of Zanth Game Network "
                        + "will be available again when you have internet access.")
        keepRequest(request)
        if (api.connectionError)
            moveApiQueue()
    } else if (errorData.code === 90) {
        showMessage(3, "No Login Request Sent", "This request was not a login although user is not authenticated. "
                    + "Thus this request will be saved (if write request) or discarded (if read request). Request infos:"
                    + api.maskedText(request))
        keepRequest(request)
    } else {
        console.debug("ERROR: unknown error code in OfflineHandler:", api.maskedText(errorData))
        showMessage(1, "Unknown error code in OfflineHandler", "Handle this error in OfflineHandler: "
                    + api.maskedText(errorData))
    }
}

// Offline, the requests waiting in the api would only fail one by one: the writes are kept for later,
// in their order, the reads dropped.
function moveApiQueue() {
    var queue = api.getSendRequestQueue()
    api.setSendRequestQueue([])
    for (var i = 0; i < queue.length; ++i)
        keepRequest(queue[i])
}

function nextRetryDelay() {
    var first = Math.max(1, gameNetwork.offlineRetryInterval)
    return retryDelay <= 0 ? first : Math.min(retryDelay * 2, Math.max(first, gameNetwork.offlineRetryMaxInterval))
}

// The server answered: the next loss of the connection starts again at offlineRetryInterval.
function serverAnswered() {
    retryDelay = 0
}

// The back-off: the first try follows offlineRetryInterval after the connection was lost, each further
// one twice as late, up to offlineRetryMaxInterval, until the server answers a request.
function connectionStateChanged() {
    if (api.connectionError) {
        retryDelay = nextRetryDelay()
        offlineRetryTimer.interval = retryDelay
        offlineRetryTimer.restart()
    } else {
        offlineRetryTimer.stop()
    }
}

function retryConnection() {
    if (!api.connectionError)
        return
    api.retryConnection()
    retryDelay = nextRetryDelay()
    offlineRetryTimer.interval = retryDelay
    offlineRetryTimer.restart()
}
