#include "simulator/bench.h"

#include <mutex>

namespace korvane::simulator {
namespace {

class Transfer final : public UsbTransfer {
 public:
  explicit Transfer(Board& board) : board_(board) {}
  ~Transfer() override { CancelAndWait(); }

  using UsbTransfer::Finish;

 private:
  void Cancel() override { board_.CancelRead(this); }

  Board& board_;
};

class Connection final : public UsbConnection {
 public:
  Connection(std::shared_ptr<Board> board, Board::Claim claim) : board_(std::move(board)), claim_(claim) {}
  ~Connection() override { board_->Release(claim_); }

  std::vector<std::uint8_t> BulkEndpoints() const override { return board_->Endpoints(); }

  std::unique_ptr<UsbTransfer> SubmitRead(std::uint8_t endpoint, std::span<std::uint8_t> buffer) override {
    auto transfer = std::make_unique<Transfer>(*board_);
    const auto done = [ended = transfer.get()](UsbResult result) { ended->Finish(result); };
    board_->SubmitRead(claim_, {transfer.get(), endpoint, buffer, done});
    return transfer;
  }

  std::unique_ptr<UsbTransfer> SubmitWrite(std::uint8_t endpoint, std::span<const std::uint8_t> bytes) override {
    auto transfer = std::make_unique<Transfer>(*board_);
    transfer->Finish(endpoint == kCommandEndpoint ? board_->Write(claim_, bytes) : UsbResult());
    return transfer;
  }

 private:
  std::shared_ptr<Board> board_;
  Board::Claim claim_;
};

}  // namespace

/// The boards, as both buses see them.
class Bench::Sockets {
 public:
  Board& Add(const BoardModel& model, Pace pace) {
    const std::lock_guard lock(mutex_);
    return *boards_.emplace_back(std::make_shared<Board>(model, static_cast<int>(boards_.size()) + 1, pace));
  }

  std::vector<std::shared_ptr<Board>> Boards() const {
    const std::lock_guard lock(mutex_);
    return boards_;
  }

  void Announce(const Board& board, bool plugged) const {
    usb.watchers.Notify(board.UsbInfo(), plugged);
    if (board.model().IsSerial()) serial.watchers.Notify(board.SerialInfo(), plugged);
  }

  struct Usb final : UsbBus {
    explicit Usb(const Sockets& owner) : sockets(owner) {}

    std::vector<UsbDeviceInfo> Enumerate() override {
      std::vector<UsbDeviceInfo> devices;
      for (const auto& board : sockets.Boards()) {
        if (board->IsPlugged()) devices.push_back(board->UsbInfo());
      }
      return devices;
    }

    Subscription Watch(Watcher watcher) override { return watchers.Subscribe(std::move(watcher)); }

    Result<std::unique_ptr<UsbConnection>> Open(const UsbDeviceInfo& device) override {
      for (const auto& board : sockets.Boards()) {
        if (const auto claim = board->UsbInfo() == device ? board->TryClaim() : std::nullopt) {
          return std::unique_ptr<UsbConnection>(std::make_unique<Connection>(board, *claim));
        }
      }
      return Status::Failure("Cannot open the USB device at " + device.port.Name() + ": It is busy or gone");
    }

    const Sockets& sockets;
    CallbackList<const UsbDeviceInfo&, bool> watchers;
  } usb{*this};

  struct Serial final : SerialBus {
    explicit Serial(const Sockets& owner) : sockets(owner) {}

    std::vector<SerialPortInfo> Enumerate() override {
      std::vector<SerialPortInfo> ports;
      for (const auto& board : sockets.Boards()) {
        if (board->model().IsSerial() && board->IsPlugged()) ports.push_back(board->SerialInfo());
      }
      return ports;
    }

    Subscription Watch(Watcher watcher) override { return watchers.Subscribe(std::move(watcher)); }

    const Sockets& sockets;
    CallbackList<const SerialPortInfo&, bool> watchers;
  } serial{*this};

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Board>> boards_;
};

Bench::Bench(Pace pace) : pace_(pace), sockets_(std::make_shared<Sockets>()) {}

Bench::~Bench() {
  for (const auto& board : sockets_->Boards()) board->Unplug();
}

Buses Bench::buses() const { return {{sockets_, &sockets_->usb}, {sockets_, &sockets_->serial}}; }

Board& Bench::Plug(std::string_view model_name, Faults faults) {
  return Plug(ModelNamed(model_name), std::move(faults));
}

Board& Bench::Plug(const BoardModel& model, Faults faults) {
  Board& board = Add(model);
  board.SetFaults(std::move(faults));
  board.Plug();
  return board;
}

Board& Bench::Add(const BoardModel& model) {
  Board& board = sockets_->Add(model, pace_);
  plug_watches_.push_back(board.WatchPlug([this, &board](bool plugged) { sockets_->Announce(board, plugged); }));
  return board;
}

}  // namespace korvane::simulator
