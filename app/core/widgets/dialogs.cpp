/*
 * Lets a coroutine wait for a QDialog: finished and destroyed both complete the same Completion,
 * and both are connected before the dialog opens, so neither ending is missed.
 */
#include "core/widgets/dialogs.h"

#include <QDialog>
#include <QMessageBox>

#include "platform/completion.h"

namespace torvane {

QCoro::Task<DialogOutcome> openDialog(QDialog* dialog) {
  Completion<DialogOutcome> done;
  QObject::connect(dialog, &QDialog::finished, dialog, [done, dialog](int result) mutable {
    DialogOutcome outcome;
    outcome.result = result;
    // Read now, while the box still exists; for other dialogs it stays null.
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) outcome.clicked = box->clickedButton();
    done.complete(outcome);
  });
  // No context object: the connection must fire during the dialog's own destruction.
  QObject::connect(dialog, &QObject::destroyed, [done]() mutable { done.complete({.dismissed = true}); });
  dialog->open();
  DialogOutcome outcome = co_await done;
  co_return outcome;
}

}  // namespace torvane
