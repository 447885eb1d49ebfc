// A game's side of the cloud database, driven line by line from standard input, for tests
// that run games as processes of their own. Answers go to standard output, each line
// starting with "> ":
//   hash H              the player's hash (the preference "UserHash")
//   user JSON           the saved player record (the preference "User")
//   listen PATH         a value listener: "> event PATH <raw JSON>" ("-" for nothing)
//   set PATH JSON       "> set PATH ok" or "> set PATH error <text>"
//   update PATH JSON    a multi-path update under PATH: {"relative path": value, ...}
//   get PATH            "> get PATH <raw JSON>" or "> get PATH error <text>"
//   connected           "> connected yes|no"
//   quit
//   rigsmith-server-testgame URL DATA_FOLDER
#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "engine/MainThread.h"
#include "services/PlayerPrefs.h"
#include "services/ServerCloudDatabase.h"

namespace {

std::mutex outMutex;
void Say(const std::string& line) {
    std::lock_guard lock(outMutex);
    std::cout << "> " << line << std::endl;
}

std::string Raw(const rig::DataSnapshot& s) {
    return s.Exists() ? s.GetRawJsonValue() : "-";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: rigsmith-server-testgame URL DATA_FOLDER\n";
        return 2;
    }
    rig::MainThread::MarkMainThread();
    rig::PlayerPrefs::Open(std::string(argv[2]) + "/preferences.db");
    auto db = std::make_shared<rig::ServerCloudClient>(argv[1]);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            rig::MainThread::Post([&, line] {
                std::istringstream in(line);
                std::string command, path;
                in >> command >> path;
                std::string rest;
                std::getline(in, rest);
                if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
                if (command == "quit") {
                    done = true;
                } else if (command == "hash") {
                    rig::PlayerPrefs::SetString("UserHash", path);
                    Say("hash " + path);
                } else if (command == "user") {
                    rig::PlayerPrefs::SetString("User", path + (rest.empty() ? "" : " " + rest));
                    Say("user");
                } else if (command == "connected") {
                    Say(std::string("connected ") + (db->IsConnected() ? "yes" : "no"));
                } else if (command == "listen") {
                    db->GetReference(path).AddValueListener(
                        rig::MakeListener([path](const rig::DatabaseEvent& e) {
                            Say("event " + path + " " +
                                (e.error.empty() ? Raw(e.snapshot) : "error " + e.error));
                        }));
                } else if (command == "set") {
                    db->GetReference(path).SetRawJsonValueAsync(
                        rest, [path](const rig::DatabaseResult& r) {
                            Say("set " + path + (r.success ? " ok" : " error " + r.error));
                        });
                } else if (command == "update") {
                    auto values = nlohmann::json::parse(rest, nullptr, false);
                    std::map<std::string, nlohmann::json> map;
                    if (values.is_object())
                        for (auto& [k, v] : values.items()) map[k] = v;
                    db->GetReference(path).UpdateChildrenAsync(
                        map, [path](const rig::DatabaseResult& r) {
                            Say("update " + path + (r.success ? " ok" : " error " + r.error));
                        });
                } else if (command == "get") {
                    db->GetReference(path).GetValueAsync([path](const rig::DatabaseResult& r) {
                        Say("get " + path + " " +
                            (r.success ? Raw(r.snapshot) : "error " + r.error));
                    });
                }
            });
        }
        rig::MainThread::Post([&] { done = true; });
    });
    while (!done) {
        rig::MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    rig::PlayerPrefs::Flush();
    std::cout.flush();
    std::_Exit(0);  // the stdin reader may still wait for a line
}
