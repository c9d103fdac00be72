#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "device/board/board.h"

namespace korvane {

/// Base of every source that drives one part of a board: its commands, and a start that may have to wait until the
/// board is open and identified.
///
/// A source may be used from any thread. `mutex_` guards its state; it is held for the protected methods and never
/// while the owner is called. Create sources as `CompleteSource<Model>`, and destroy none from its own callback.
class BasicHsfSbqUsbWave0 : protected BoardListener {
 public:
  BasicHsfSbqUsbWave0(const BasicHsfSbqUsbWave0&) = delete;
  BasicHsfSbqUsbWave0& operator=(const BasicHsfSbqUsbWave0&) = delete;
  virtual ~BasicHsfSbqUsbWave0() = default;

  BasicUsbDev& device() const { return *device_; }
  /// The board as it was identified when the source was made.
  const BasicDev& info() const { return *info_; }
  std::string GetDevDisplayName() const { return info_->GetDisplayName(); }

 protected:
  using Lock = std::unique_lock<std::mutex>;

  BasicHsfSbqUsbWave0(std::shared_ptr<BasicUsbDev> device, std::shared_ptr<const BasicDev> info, BoardPart part);

  /// Stops the board's part and calls `Detach`, while the whole source still exists. No lock is held.
  virtual void Shutdown() = 0;
  void Detach() { device_->Detach(*this); }

  /// Claims the board and calls `start`: at once, or later on the board's thread. Waiting packets of the part are
  /// dropped first (`DropCommandsBeforeStart`), and the prepare command is queued. False when the board cannot be
  /// opened.
  bool StartWhenReady(std::function<void()> start);
  bool IsStartWaiting() const { return waiting_start_ != nullptr; }
  /// Withdraws a start that waits, and gives up the claim on the board.
  void RequestClose();

  template <std::unsigned_integral... Fields>
  usb_sendbuffer MakeCommand(int channel, CommandCode code, std::uint32_t value, Fields... payload) const {
    return {info_->CommandByteOrder(), part_, channel, code, value, payload...};
  }
  /// A command to a board that is gone is dropped.
  template <std::unsigned_integral... Fields>
  void SendCommand(int channel, CommandCode code, std::uint32_t value = 0, Fields... payload) {
    device_->PushBackCommand(MakeCommand(channel, code, value, payload...));
  }
  /// A command whose value is the length of its payload.
  template <std::unsigned_integral... Fields>
  void SendPayload(int channel, CommandCode code, Fields... payload) {
    SendCommand(channel, code, (sizeof(Fields) + ...), payload...);
  }
  /// Goes ahead of everything that waits.
  void SendStop(int channel) { device_->PushFrontCommand(MakeCommand(channel, CommandCode::kStop, 0)); }
  /// For before a final stop, which would otherwise overtake the start that it is meant to end.
  void DropWaitingCommands() { device_->RemoveBoard(part_); }
  /// What a start does to the part's waiting packets before its prepare command: by default it drops them all.
  virtual void DropCommandsBeforeStart() { DropWaitingCommands(); }

  /// The command written last, for boards whose replies do not say what they answer.
  std::optional<CommandCode> answer_state() const { return answer_state_; }
  /// Hears of each command just before it is written.
  virtual void NoteCommandSent(CommandCode /*code*/) {}

  mutable std::mutex mutex_;

 private:
  void OnDeviceReady() final;
  void OnCommandSent(CommandCode code) final;

  const std::shared_ptr<BasicUsbDev> device_;
  const std::shared_ptr<const BasicDev> info_;
  const BoardPart part_;
  std::function<void()> waiting_start_;
  std::optional<CommandCode> answer_state_;
};

/// Cuts a source off from its board's thread before any part of the model is destroyed.
template <std::derived_from<BasicHsfSbqUsbWave0> Model>
class CompleteSource final : public Model {
 public:
  template <typename... Arguments>
  explicit CompleteSource(Arguments&&... arguments) : Model(std::forward<Arguments>(arguments)...) {}
  ~CompleteSource() override { this->Shutdown(); }
};

}  // namespace korvane
