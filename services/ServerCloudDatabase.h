#pragma once
// The cloud database served by rigsmith-server, over one WebSocket: the back end the setting
// "CloudDatabaseBackend" = "server" chooses, at the address "DataBaseURL" ("ws://host:port/",
// "wss://..."; "http://" and "https://" stand for them). It keeps the rules of
// services/CloudDatabase.h; what differs is the network:
//
//  - Identity. The server knows a game by its player's hash (the preference "UserHash"). The
//    first connection with a hash registers it and receives a secret bound to it, kept in the
//    preference "CloudDatabaseIdentity" (never logged, never in the player record); every
//    later connection presents it. With the registration and each later hello the client
//    hands the server the player's card (name and avatar) and inventory from the saved
//    record, from which the server keeps "Rigsmith/UserNames" and the first cloud inventory.
//    Before the hash exists the client connects without an identity: it may read, and the
//    server refuses its writes. A hash that appears later is registered before the next request.
//  - Connection. A lost connection is made again with growing back-off (a quarter second,
//    doubling to 30 s); once open the client presents its secret, attaches every listener
//    again and each reports the node's current value as on first attach (value listeners get
//    the value; child listeners get the children added and removed meanwhile). A request made
//    while there is no connection fails at once and changes nothing; one that was on its way
//    when the connection broke fails with a text that says its outcome is unknown.
//  - Order. Events of one node arrive in the order of the writes that caused them, own writes
//    included; a multi-path update reaches each listener as one change.
//  - Push keys are made here, as for every back end (unique, in order of making).

#include <memory>
#include <string>

#include "services/CloudDatabase.h"

namespace rig {

class ServerCloudClient final : public CloudDatabase {
public:
    static constexpr const char* kIdentityKey = "CloudDatabaseIdentity";

    // Starts connecting at once.
    explicit ServerCloudClient(std::string url);
    ~ServerCloudClient() override;

    const std::string& url() const;
    // Open, and the hello sent.
    bool IsConnected() const;
    // Connections made so far (the first included).
    int connections() const;
    // Breaks the connection as a network failure would (tests); the client reconnects.
    void DropConnection();

    struct State;

protected:
    void RemoteGet(const std::vector<std::string>& path, RemoteDone done) override;
    void RemoteWrite(const std::vector<CloudChange>& changes, RemoteDone done) override;
    void RemoteCompareAndSet(const std::vector<std::string>& path,
                             const std::optional<nlohmann::json>& expected,
                             const std::optional<nlohmann::json>& value, RemoteDone done) override;
    void RemoteAddListener(ListenerKind kind, const std::vector<std::string>& path,
                           const DatabaseListener& listener) override;
    void RemoteRemoveListener(ListenerKind kind, const std::vector<std::string>& path,
                              const DatabaseListener& listener) override;
    std::string RemoteUnusableReason() const override;

private:
    std::shared_ptr<State> state_;
};

}  // namespace rig
