#pragma once
// What the recorder link needs of the main window: its two timers, the
// communication menus, the toolbar buttons and the MDI area. The main window
// installs its own host when it loads; without one (tools, tests of the
// link alone) a standalone host keeps the same state in itself.
#include <cstdint>
#include <functional>
#include <map>

class QWidget;
namespace platform {
class CommPort;
class MdiFrame;
}

namespace reclink {

enum class Menu { Start, End, File, FileRead, RealTime, Setting, Window };

class Host {
 public:
  virtual ~Host() = default;
  // Timer2: the monitor poll (100 ms).
  virtual void SetTimer2(bool on) = 0;
  virtual bool Timer2On() const = 0;
  // WaitTimer: 100 ms and on, from the first port opening to the end.
  virtual void StartWaitTimer() = 0;
  virtual void SetMenuEnabled(Menu m, bool on) = 0;
  virtual bool MenuEnabled(Menu m) const = 0;
  virtual bool MonitorModeChecked() const = 0;  // mnuRealTime.Checked
  virtual void SetButtonEnabled(int index, bool on) = 0;
  virtual bool ButtonEnabled(int index) const = 0;
  // Adds a window of the link to the main window's MDI area (or shows it).
  virtual void AddChild(QWidget* w) = 0;
  // The main window as a parent of the link's dialogs (null without one).
  virtual QWidget* Window() const = 0;
  // The main window's MDI frame (null without one).
  virtual platform::MdiFrame* Frame() const = 0;
  // The serial port the link talks through (the main window's MSComm1).
  virtual platform::CommPort& Port() = 0;
};

Host& host();
// Installs the main window's host; null puts the standalone host back.
void SetHost(Host* h);

// The standalone host: its own timers, serial port, menus and buttons as
// plain state.
class StandaloneHost : public Host {
 public:
  StandaloneHost();
  ~StandaloneHost() override;
  void SetTimer2(bool on) override;
  bool Timer2On() const override;
  void StartWaitTimer() override;
  void SetMenuEnabled(Menu m, bool on) override { menus_[m] = on; }
  bool MenuEnabled(Menu m) const override;
  bool MonitorModeChecked() const override { return monitorMode; }
  void SetButtonEnabled(int index, bool on) override { buttons_[index] = on; }
  bool ButtonEnabled(int index) const override;
  void AddChild(QWidget* w) override;
  QWidget* Window() const override { return nullptr; }
  platform::MdiFrame* Frame() const override { return nullptr; }
  platform::CommPort& Port() override;

  bool monitorMode = true;

 private:
  struct Timers;
  Timers* timers_;
  std::map<Menu, bool> menus_;
  std::map<int, bool> buttons_;
};

}  // namespace reclink
