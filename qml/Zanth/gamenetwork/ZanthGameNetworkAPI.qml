import QtQuick 2.15
import Zanth 1.0
import "ZTGNAPILogic.js" as ZTGNAPILogic

// The wire protocol of the game network. A request is a JSON object with its action; sending adds the
// login token, the session's counter and the time, encrypts the text with the game's secret and sends it
// as one GET (GameNetworkTransfer: written once, never repeated below the client). One request is in
// flight at a time; the others wait in order, a login first. What comes back gets its row of the delivery
// rules (DeliveryRules.js): an answer of the server (taken or refused, an HTTP error other than a
// gateway's) is handed to responseFinished, then to the request's own callback; without a connection or
// with a gateway's 502, 503 or 504 the service counts as unreachable (connectionError): a new request is
// then reported at once, and only the request that failed first goes again, when retryConnection() is
// called. When it is unknown whether the server has a request (no whole answer within answerDeadline, one
// that can't be decrypted, has not the action's data or passes answerSizeLimit, a connection ended before
// the answer), the same packet goes once more; when that fails too, the next request goes. A request its
// owner keeps (__kept) is then in doubt (requestInDoubt): if the server answers the next request, it is
// set aside (requestSetAside), if not, the service counts as unreachable and it is the request that
// probes it; any other request is dropped.
Item {
    id: api

    property int gameId
    property string password
    // HTTPS with verified certificates; the configuration's "gameNetworkHostingUrl" names the service.
    property string hostingUrl: ZTGNAPILogic.defaultHostingUrl()
    property string url: hostingUrl + gameId + "?data="
    property bool authenticated: false
    property string __authenticationToken: ""
    // The counter the next request carries; the server refuses a counter it has seen or passed.
    property int timestamp: 1
    property string lastRequest
    property string lastResponse
    property string defaultLeaderboardName: "defaultLeaderboard"
    property bool connectionError: false
    property bool simulateConnectionError: false
    property bool pauseRequests: false
    property bool waitingForResponse: true
    property var currentlySendingRequest
    property var firstRequestForConnectionError
    property int requestCounter: 0
    // Requests wait in the queue while this is false (the owner has not read its local data yet).
    property bool initialized: true
    // True: a request of the session (not a login, without ignoreToken) made while not authenticated is
    // not sent but reported as error code 90 (its owner keeps it or drops it).
    property bool requireSession: false
    // Milliseconds for the whole answer to a request, and the most bytes it may have.
    property alias answerDeadline: transfer.deadline
    property alias answerSizeLimit: transfer.sizeLimit

    // errorData: {code, errorType, serverRequest, message} and, by code, serverResponse or
    // firstTimeConnectionErrorOccured.
    signal error(var errorData)
    signal responseFinished(var request, var response)
    // A request made for the first time has joined the queue (a request sent again does not emit it).
    signal requestQueued(var request)
    // A request leaves for the server, with its token and counter (also when it is sent again): from now
    // on the server may have it.
    signal requestSent(var request)
    // The request sent last never left (no connection): its packet is no more on the wire than before.
    signal requestUnsent(var request)
    // Whether the server has the request could twice not be told; the next request decides.
    signal requestInDoubt(var request)
    // The server answered the request after the one in doubt: the one in doubt is set aside.
    signal requestSetAside(var request, string reason)

    function getSendRequestQueue() {
        return ZTGNAPILogic.getSendRequestQueue()
    }

    function setSendRequestQueue(queue) {
        ZTGNAPILogic.setSendRequestQueue(queue)
    }

    function addToSendRequestQueue(request) {
        ZTGNAPILogic.addToSendRequestQueue(request)
    }

    // The URL that carries the encrypted request.
    function getEncryptedRequest(request) {
        return ZTGNAPILogic.getEncryptedRequest(request)
    }

    function sendRequest(request) {
        ZTGNAPILogic.sendRequest(request)
    }

    function serverResultCallback(text, request) {
        ZTGNAPILogic.serverResultCallback(text, request)
    }

    function sendFirstRequestFromQueue() {
        ZTGNAPILogic.sendFirstRequestFromQueue()
    }

    // The requests work makes go out after all of them are queued, in the order of the queue.
    function sendTogether(work) {
        ZTGNAPILogic.sendTogether(work)
    }

    // While offline: sends the request that began the connection error again, unless one is in flight;
    // however often it fails, it is never given up.
    function retryConnection() {
        ZTGNAPILogic.retryConnection()
    }

    function forwardConnectionError(request, errorObject) {
        ZTGNAPILogic.forwardConnectionError(request, errorObject)
    }

    function isRequestWithActionInQueue(action, key) {
        return ZTGNAPILogic.isRequestWithActionInQueue(action, key)
    }

    // True when the request (or the same one sent again) is in flight, waiting in the queue or in doubt.
    function isRequestOnItsWay(request) {
        return ZTGNAPILogic.isRequestOnItsWay(request)
    }

    function isRequestInDoubt(request) {
        return ZTGNAPILogic.isInDoubt(request)
    }

    // True when both are the same request (the same one sent again, also after a restart).
    function isSameRequest(first, second) {
        return ZTGNAPILogic.sameRequest(first, second)
    }

    // JSON text of a value with its login tokens masked, for logs and message boxes.
    function maskedText(value) {
        return ZTGNAPILogic.maskedText(value)
    }

    function authenticateLocalPlayer(user) {
        timestamp = 1
        __authenticationToken = ""
        authenticated = false
        var request = { action: "login", device_id: user.deviceId, platform: ZTGNAPILogic.platformName() }
        if (user.facebookId)
            request.facebook_id = user.facebookId
        if (user.facebookToken)
            request.oauth_token = user.facebookToken
        sendRequest(request)
    }

    function disconnectDevice(user) {
        sendRequest({ action: "disconnect_device", device_id: user.deviceId })
    }

    function deleteUserFacebookData(user) {
        sendRequest({ action: "delete_user_facebook_data" })
    }

    function updateUser(user) {
        sendRequest({ action: "update_user", screen_name: user.name, picture_id: user.profileImageId })
    }

    function getFriendCount() {
        sendRequest({ action: "get_friend_count" })
    }

    function getFriends(page, perPage) {
        sendRequest({ action: "get_friends", page: page, per_page: perPage })
    }

    function incrementAchievement(identifier, amount) {
        sendRequest({ action: "add_achievement_progress", key: identifier, amount: amount === undefined ? 1 : amount })
    }

    function getAllAchievements() {
        sendRequest({ action: "get_achievements" })
    }

    function getAchievementProgress() {
        sendRequest({ action: "get_achievement_progress" })
    }

    function saveAchievement(achievement) {
        sendRequest({ action: "save_achievement", key: achievement.key, target: achievement.target,
                      points: achievement.points, name: achievement.name, description: achievement.description,
                      icon: achievement.icon, data: achievement.data,
                      registered_on_facebook: achievement.registered_on_facebook })
    }

    function reportScore(score, leaderboard, challengeIdArray, sortOrder, data, useForFacebook) {
        sendRequest({ action: "submit_score", key: leaderboard ? leaderboard : defaultLeaderboardName, value: score,
                      sort_order: sortOrder, data: data, challenge_ids: challengeIdArray,
                      use_for_facebook: useForFacebook })
    }

    function reportRelativeScore(score, leaderboard, challengeIdArray, data) {
        sendRequest({ action: "add_score", key: leaderboard ? leaderboard : defaultLeaderboardName, value: score,
                      data: data, challenge_ids: challengeIdArray })
    }

    function getUserScore(leaderboardArray, showFriendsOnly, timeLimit) {
        sendRequest({ action: "get_user_scores", keys: leaderboardArray, friends_only: showFriendsOnly,
                      time_limit: timeLimit })
    }

    function getLeaderboardScores(leaderboard, showFriendsOnly, timeLimit, page, perPage, sortOrder) {
        sendRequest({ action: "get_scores", key: leaderboard ? leaderboard : defaultLeaderboardName,
                      friends_only: showFriendsOnly, time_limit: timeLimit, page: page, per_page: perPage,
                      sort_order: sortOrder })
    }

    function getScoreHistory(leaderboard, page, perPage) {
        sendRequest({ action: "get_score_history", key: leaderboard ? leaderboard : defaultLeaderboardName,
                      page: page, per_page: perPage })
    }

    // The request keeps its callbacks; a per-user read unless it asks for no token.
    function getValue(request) {
        if (!request.ignoreToken)
            request.action = "get_user_data"
        sendRequest(request)
    }

    function setValue(request) {
        if (!request.ignoreToken)
            request.action = "set_user_data"
        if (typeof request.value !== "string")
            request.value = JSON.stringify(request.value)
        sendRequest(request)
    }

    function createChallenge(challengedId) {
        sendRequest({ action: "create_challenge", challenged_id: challengedId })
    }

    function acceptChallenge(challengeId) {
        sendRequest({ action: "accept_challenge", challenge_id: challengeId })
    }

    function getChallenges(state, excludeChallengerId, page, perPage) {
        sendRequest({ action: "get_challenges", exclude_challenger_id: excludeChallengerId, state: state,
                      page: page, per_page: perPage })
    }

    function getUserChallenges(filter, state, page, perPage) {
        sendRequest({ action: "get_user_challenges", filter: filter, state: state, page: page, per_page: perPage })
    }

    // The URL of the package's request (the source of a DownloadablePackage); nothing is sent. It
    // carries the token and takes the next counter, like every request of the session. Its fragment
    // (never sent) names the key, under which the package keeps its folder whatever the address.
    function getUrlForPackageKey(key) {
        var request = { action: "get_package", key: key, requestTimeStamp: Date.now(), timestamp: timestamp }
        if (authenticated)
            request.token = __authenticationToken
        timestamp = timestamp + 1
        return getEncryptedRequest(request) + "#package=" + encodeURIComponent(String(key))
    }

    onPauseRequestsChanged: ZTGNAPILogic.sendFirstRequestFromQueue()

    onError: function(errorData) {
        console.debug("ERROR: ZanthGameNetwork: onError called:", maskedText(errorData))
    }

    Component.onDestruction: ZTGNAPILogic.abortTransfer()

    GameNetworkTransfer {
        id: transfer

        onFinished: function(outcome) {
            ZTGNAPILogic.transferFinished(outcome)
        }
    }
}
