.pragma library
// What comes back for a request of the game network, and what the client does about it: the one table
// the api (ZTGNAPILogic.js) and the keeper of the writes (OfflineHandler.js) both follow. classify()
// gives every outcome of a transfer its row; the row says what it means and what happens. For a write:
//
// | what comes back | row | what the client does |
// | success with data of the shape the action expects | taken | it leaves the store |
// | code 15 for a packet this client had put on the wire before | delivered | it leaves the store, no login |
// | 12, 14, 100, 101, 111, 112, or 15 for a packet never sent before | session | one new login, then it goes
//   again with a fresh counter; at the third such refusal it is dropped (one error line, error signal);
//   a login refused with 111 or 112 is followed by no other until the next start or sync() |
// | any other code | refused | dropped at once (one error line, error signal), never sent again |
// | HTTP 500 (and any other HTTP error but those below) | failed | set aside, still stored, while the
//   requests behind it go on; sent again when the next session starts, behind the writes that passed
//   it; at the third it is dropped |
// | no connection, HTTP 408, 429, 502, 503, 504 | unavailable | the queue keeps its order, the first
//   request is tried again with a growing pause up to offlineRetryMaxInterval, never given up |
// | no whole answer within the deadline, an answer that can't be decrypted or has not the action's
//   shape or passes the size limit, a connection that ends before the answer | unknown | the same packet
//   (same counter) goes once more; when that fails the same way the next request goes: when the server
//   answers it, the first is set aside as for a 500, when it does not, the service is unavailable |
//
// Reads are dropped whenever they are not taken; a refused session still asks for a new login.

var sessionCodes = [12, 14, 100, 101, 111, 112]
// "can not resend packet": the server has a packet with this token and counter.
var alreadyReceivedCode = 15
// A login refused with these is followed by no other login until the next start or sync().
var deviceRefusalCodes = [111, 112]
// The service did not act on the request and is unavailable for the moment.
var unavailableStatuses = [408, 429, 502, 503, 504]
// Refusals of its session, and failures of the server, after which a write is dropped.
var mostSessionRefusals = 3
var mostServerFailures = 3

var rows = {
    taken: { meaning: "taken", answered: true, leavesStore: true },
    delivered: { meaning: "the server has it", answered: true, leavesStore: true },
    session: { meaning: "the session is out of step", answered: true, relogin: true, dropAfter: mostSessionRefusals },
    refused: { meaning: "the server refused this request itself", answered: true, drop: true },
    failed: { meaning: "the server failed this request", answered: true, setAside: true,
              dropAfter: mostServerFailures },
    unavailable: { meaning: "the service is unavailable", answered: false, offline: true },
    unknown: { meaning: "unknown whether it was taken", answered: false, resendSamePacketOnce: true }
}

function verdict(row, reason, response, code) {
    return { row: row, rule: rows[row], reason: reason, response: response, code: code }
}

function isObject(value) {
    return value !== null && typeof value === "object" && !Array.isArray(value)
}

function isNumber(value) {
    if (typeof value === "number")
        return isFinite(value)
    return typeof value === "string" && value.trim() !== "" && isFinite(Number(value))
}

function isUser(data) {
    return isObject(data) && data.id !== undefined && data.id !== null
}

function isScore(data) {
    return isObject(data) && isNumber(data.value)
}

function hasList(member) {
    return function(data) { return isObject(data) && Array.isArray(data[member]) }
}

function isMapOfObjects(data) {
    if (!isObject(data))
        return false
    for (var key in data) {
        if (!isObject(data[key]))
            return false
    }
    return true
}

// The data each action's answer must have to be the answer to it; actions not named take any data.
var shapes = {
    "login": function(data) {
        return isObject(data) && typeof data.token === "string" && data.token !== "" && isUser(data.user)
    },
    "update_user": isUser,
    "disconnect_device": isUser,
    "submit_score": isScore,
    "add_score": isScore,
    "add_achievement_progress": function(data, request) {
        return isObject(data) && isObject(data.achievement) && data.achievement.key === request.key
    },
    "create_challenge": isObject,
    "accept_challenge": isObject,
    "get_user_scores": isMapOfObjects,
    "get_scores": hasList("scores"),
    "get_achievement_progress": Array.isArray,
    "get_friends": hasList("friends"),
    "get_user_challenges": hasList("challenges"),
    "get_challenges": hasList("challenges"),
    "set_data": function(data) { return isObject(data) && typeof data.key === "string" },
    "set_user_data": function(data) { return isObject(data) && typeof data.key === "string" },
    "get_data": isObject,
    "get_user_data": isObject
}

function hasShape(request, data) {
    var shape = shapes[request.action]
    return !shape || shape(data, request)
}

function errorCode(response) {
    var code = isObject(response.data) ? response.data.code : undefined
    return isNumber(code) ? Number(code) : undefined
}

// The answer dispatched for an HTTP error, as the server's own error answers look.
function httpErrorResponse(status) {
    return { status: "error", data: { code: status, message: "HTTP status " + status }, httpStatus: status }
}

var unknownReasons = {
    "closed": "the connection ended before the whole answer",
    "garbled": "the answer is no HTTP answer",
    "timeout": "no whole answer came within the deadline",
    "oversize": "the answer passed the size limit"
}

// outcome: the transfer's {kind, status, error}; response: the decrypted answer object, null when there
// is none that can be read; sentBefore: this packet had been put on the wire by an earlier transfer.
function classify(request, outcome, response, sentBefore) {
    var kind = outcome ? outcome.kind : "closed"
    if (kind === "unreachable")
        return verdict("unavailable", "no connection" + (outcome.error ? " (" + outcome.error + ")" : ""))
    if (kind !== "answer")
        return verdict("unknown", unknownReasons[kind] ? unknownReasons[kind] : "the transfer failed")
    var status = outcome.status
    if (unavailableStatuses.indexOf(status) >= 0)
        return verdict("unavailable", "HTTP status " + status)
    if (status < 200 || status > 299)
        return verdict("failed", "HTTP status " + status, httpErrorResponse(status), status)
    if (!isObject(response))
        return verdict("unknown", "the answer could not be decrypted")
    if (response.status === "success") {
        if (hasShape(request, response.data))
            return verdict("taken", "", response)
        return verdict("unknown", "the answer has not the data of " + request.action)
    }
    if (response.status !== "error")
        return verdict("unknown", "the answer has no status")
    var code = errorCode(response)
    if (code === undefined)
        return verdict("unknown", "the error answer has no code")
    if (code === alreadyReceivedCode && sentBefore)
        return verdict("delivered", "the server has the packet already (code 15)", response, code)
    if (code === alreadyReceivedCode || sessionCodes.indexOf(code) >= 0)
        return verdict("session", "code " + code, response, code)
    return verdict("refused", "code " + code, response, code)
}
