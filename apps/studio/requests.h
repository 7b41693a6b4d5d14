// The requests of the page, passed from the server's threads to the host's: each is a
// command (a JSON object with its name in "do") and the answer the server sends back.
#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace tarquel::studio {

// The HTTP status of an answer, a message for the page (empty for 200), and for some
// refusals a word the page acts on ("exists": the file is there already; "unsaved").
struct Answer {
  int status = 200;
  std::string message;
  std::string reason;
};

class Request {
 public:
  explicit Request(nlohmann::json command) : command_(std::move(command)) {}

  const nlohmann::json& command() const { return command_; }
  // The command's name, "select", "filter", ...
  std::string name() const { return command_.at("do").get<std::string>(); }

  // Sends the answer; only the first call counts. A request dropped unanswered answers 503.
  void answer(Answer answer) {
    if (answered_) return;
    answered_ = true;
    promise_.set_value(std::move(answer));
  }
  bool answered() const { return answered_; }
  std::future<Answer> future() { return promise_.get_future(); }

 private:
  nlohmann::json command_;
  std::promise<Answer> promise_;
  bool answered_ = false;
};

// First in, first out, from any number of server threads to the one host thread.
class RequestQueue {
 public:
  void push(std::shared_ptr<Request> request) {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(request));
    }
    ready_.notify_one();
  }

  // Waits for the next request.
  std::shared_ptr<Request> pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !requests_.empty(); });
    std::shared_ptr<Request> request = std::move(requests_.front());
    requests_.pop_front();
    return request;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::shared_ptr<Request>> requests_;
};

}  // namespace tarquel::studio
