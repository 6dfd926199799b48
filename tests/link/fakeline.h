#pragma once
// A serial line that answers each request from a script: the bytes to send
// back (in pieces, if wanted), a line error to raise, or nothing at all.
#include <QEventLoop>
#include <QTimer>
#include <deque>
#include <functional>

#include "link/comm.h"
#include "link/modbus.h"

namespace linktest {

// A good answer to a read request: the words after the byte count.
reclink::Bytes ReadAnswer(const reclink::Bytes& request, const std::vector<std::uint16_t>& words);
// Appends the CRC to a frame.
reclink::Bytes WithCrc(reclink::Bytes frame);

class FakeLine : public reclink::SerialLine {
 public:
  struct Reply {
    std::vector<reclink::Bytes> pieces;  // delivered one a wait pass; none: silence
    int lineError = 0;                   // raised before the first piece
  };
  // Answers the n-th request (0-based) with the request's bytes.
  std::function<Reply(int n, const reclink::Bytes& request)> script;

  bool openOk = true;
  int openedPort = 0;
  std::string openedSettings;
  std::vector<reclink::Bytes> written;

  bool Open(int portNo, const std::string& settings) override {
    openedPort = portNo;
    openedSettings = settings;
    open_ = openOk;
    return open_;
  }
  bool IsOpen() const override { return open_; }
  void Close() override { open_ = false; }
  void ClearInput() override { in_.clear(); }
  reclink::Bytes ReadAll() override {
    reclink::Bytes b(in_.begin(), in_.end());
    in_.clear();
    return b;
  }
  bool Write(const reclink::Bytes& bytes) override {
    if (!open_) return false;
    written.push_back(bytes);
    pending_.clear();
    if (script) {
      Reply r = script(static_cast<int>(written.size()) - 1, bytes);
      if (r.lineError) reclink::MSComm1_OnComm(r.lineError);
      for (auto& p : r.pieces) pending_.push_back(std::move(p));
    }
    return true;
  }
  void WaitForActivity(int ms) override {
    if (!pending_.empty()) {
      in_.insert(in_.end(), pending_.front().begin(), pending_.front().end());
      pending_.pop_front();
      return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }

 private:
  bool open_ = false;
  std::deque<std::uint8_t> in_;
  std::deque<reclink::Bytes> pending_;
};

}  // namespace linktest
