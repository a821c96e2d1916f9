#pragma once

#include <QCoroTask>

class QAbstractButton;
class QDialog;

namespace torvane {

// How an awaited dialog ended.
struct DialogOutcome {
  bool dismissed = false;  // destroyed (with its parent, say) before it finished
  int result = 0;          // QDialog::finished's code
  // For a QMessageBox: the button clicked; compare it with the buttons you added, never use it
  // (the box may be gone when the awaiter runs).
  const QAbstractButton* clicked = nullptr;
};

// Opens `dialog` (window-modal, QDialog::open) and resumes with how it ended: when it finishes, or
// as dismissed when it or its parent is destroyed first. The awaiter resumes from the event loop,
// after the dialog's own close has run (a WA_DeleteOnClose dialog may be gone by then).
//
//   const DialogOutcome outcome = co_await openDialog(box);
//   if (!self || outcome.clicked != yes) co_return;
QCoro::Task<DialogOutcome> openDialog(QDialog* dialog);

}  // namespace torvane
