#pragma once
// What the view windows beside a slot's trend that show its display groups
// as tabs share (the instant values and the statistics between the cursors):
// the slot is in the caption, activation makes it current, closing marks the
// window closed, and a group chosen in one is shown by the trend and by the
// other view too.
#include <QWidget>
#include <cstdint>

#include "core/state.h"
#include "platform/controls_widget.h"
#include "trendview/state.h"

namespace trendview {

// The display group of a group tab's key, "G2" to "G9"; 1 for any other.
std::int16_t GroupOfTabKey(const QString& key);

class GroupView : public QWidget, public TabbedView, public ActivatedView {
 public:
  ~GroupView() override;

  platform::TabStripBox* TabStrip1 = nullptr;

  void Form_Activate() override;
  void Form_Deactivate() override;
  void Form_Unload();
  void SelectTabByCode(std::int16_t index) override;
  virtual void Form_Resize() = 0;
  virtual void TabStrip1_Click() = 0;

 protected:
  // A slot's open flags and windows of one kind of view.
  struct SlotWindows {
    core::SlotArray<bool>* open;
    core::SlotArray<QWidget*>* forms;
  };
  // kind: what the window's activation makes active; own: the slots'
  // windows of this kind; other: those of the other view.
  GroupView(core::ActiveKind kind, SlotWindows own, SlotWindows other);

  // Sets CurFileNo from the caption.
  virtual void MakeSlotCurrent() = 0;
  // Fills the window for the slot's current group.
  virtual void ShowGroup() = 0;

  // The tab strip with the tabs of groups 1 to 9, keyed G1 to G9.
  void MakeGroupTabs();
  // The whole-file tab's caption, then a tab per filled group with its
  // number and name; the tabs of empty groups are taken out.
  void LoadGroupTabs();
  // Selects the trend's group; when that selects nothing new, no tab click
  // comes, so the window is filled here.
  void SelectTrendGroup();
  // The group of the chosen tab; while this window is the active one, it
  // becomes the slot's group and the trend and the other view show it.
  void ShareSelectedGroup();
  // The tab strip for the window's outer size in twips: only its row of
  // tabs is drawn; the grid lies where the tab's page would.
  void PlaceGroupTabs(double left, double top, double outerWidth, double outerHeight);

  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

  bool loaded_ = false;
  bool unloaded_ = false;

 private:
  core::ActiveKind kind_;
  SlotWindows own_, other_;
};

}  // namespace trendview
