#pragma once
// What the engine does to the real-time windows and the main window. The
// windows install themselves here while they are loaded; with none loaded the
// engine runs on without them.
#include <QString>
#include <cstdint>
#include <functional>

namespace realtime {

class RealTrendControls {
 public:
  virtual ~RealTrendControls() = default;
  virtual void SetLampTimer(bool on) = 0;         // timerRealLamp
  virtual void SetLamp(std::uint32_t bgr) = 0;    // picRealStatus(0) back colour
  virtual void SetStateText(const QString& t) = 0;  // lblState
  virtual void SetFormEnabled(bool on) = 0;
  virtual void SetStartEnabled(bool on) = 0;      // cmdStart
  virtual void SetAnalyzeInstEnabled(bool on) = 0;  // cmdAnalyze, cmdInst
  virtual void SetUpDownsEnabled(bool on) = 0;    // UpDown1, UpDown3(0)
  // The tab row from RealGroupSize and RealGroups (RealSelGroup is already set).
  virtual void RebuildTabs() = 0;
  virtual void SetScaleChMax(int max) = 0;        // UpDown3(0).Max
  // Selects tab 1, which runs the window's tab handler.
  virtual void SelectFirstTab() = 0;
  // Clears the pictures and draws the trend (the display tick).
  virtual void DrawTrend() = 0;
};

class RealInstantControls {
 public:
  virtual ~RealInstantControls() = default;
  virtual void RebuildTabs() = 0;
  virtual void subRealInstantSet() = 0;
};

inline RealTrendControls* RealTrendForm = nullptr;
inline RealInstantControls* RealInstantForm = nullptr;

// mnuCommRealTime of the main window.
inline std::function<void(bool)> SetRealMenuEnabled;
// Hands an exported file to the measurement-file loader (FuncMeasFileOpen
// through the main window's common dialog).
inline std::function<void(const std::string& path)> OpenMeasFile;

}  // namespace realtime
