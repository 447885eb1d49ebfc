// The network thread of every WebSocket.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <thread>

namespace rig::ws {
namespace {

namespace asio = boost::asio;

// At exit the thread stops; the context itself is kept, since clients (or their events still
// queued for the main thread) may outlive it and their streams belong to it.
class Network {
public:
    static Network& Instance() {
        static Network n;
        return n;
    }
    asio::io_context& context() { return *ioc_; }

private:
    Network()
        : ioc_(new asio::io_context),
          guard_(asio::make_work_guard(*ioc_)),
          thread_([this] { ioc_->run(); }) {}
    ~Network() {
        guard_.reset();
        ioc_->stop();
        thread_.join();
    }
    asio::io_context* ioc_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::thread thread_;
};

}  // namespace

asio::io_context& NetworkContext() {
    return Network::Instance().context();
}

}  // namespace rig::ws
