/*
 * Carries an edit from its link or menu item to the refreshed window. Connect wires the triggers
 * of a table entry to Run, which prepares the edit, takes the undo snapshot and copies the
 * picture, then hands copy and edit to a background job under the window's lock. The job's
 * completion callback puts a successful result into the document, and success or failure alike
 * ends in Finish.
 */
#include "shell/edits/edit_commands.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <memory>
#include <stdexcept>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/image_proc.h"
#include "operations/io/io_error.h"
#include "shell/event_log.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_window.h"
#include "shell/jobs/background_job.h"
#include "shell/jobs/command_lock.h"

namespace vorn {

namespace {

void WriteLogLine(const std::string& line) {
  if (!line.empty()) WriteLog(line);
}

}  // namespace

EditCommands::EditCommands(TtesulTechVornSpline& window)
    : QObject(&window), window_(window), commands_(BuildEditCommands(window)) {
  setObjectName("EditCommands");
  for (const EditCommand& command : commands_) Connect(command);
}

void EditCommands::Connect(const EditCommand& command) {
  // The handler keeps a reference to an element of commands_, so that vector must not grow or be
  // reassigned once the triggers are wired. RunCommand shows whatever Run throws.
  const auto run = [this, &command] { RunCommand(&window_, [this, &command] { Run(command); }); };
  for (QObject* trigger : command.triggers) {
    if (auto* link = qobject_cast<LinkLabel*>(trigger)) connect(link, &LinkLabel::clicked, this, run);
    if (auto* item = qobject_cast<QAction*>(trigger)) connect(item, &QAction::triggered, this, run);
  }
}

void EditCommands::Run(const EditCommand& command) {
  CommandLock& lock = window_.Lock();
  // Refused before anything is prepared or marked, so a busy lock leaves the document as it was.
  if (lock.IsHeld()) throw JobBusyError(lock.Holder());
  ImageDocument& document = window_.Document();
  // Shared because the job's body and its completion callback both use the edit after Run has
  // returned.
  auto edit = std::make_shared<PreparedEdit>(command.prepare());
  const bool wasModified = document.IsModified();
  document.SetModified(true);
  WriteLogLine(edit->logBefore);
  try {
    document.History().TakeSnapshot();
  } catch (const EIOFileError& error) {
    // A full disk or a lost history folder: the picture is untouched, and
    // the message says so before it says why.
    document.SetModified(wasModified);
    throw std::runtime_error(command.name.toStdString() + " was not done: the picture could not be kept for Undo. " +
                             error.what());
  } catch (...) {
    // Other exceptions pass on unchanged; only the flag is put back.
    document.SetModified(wasModified);
    throw;
  }

  // The worker edits a copy; the document's picture is only touched here,
  // before and after.
  auto picture = std::make_shared<TIEBitmap>();
  picture->Assign(document.View().Bitmap());
  // BeforeOperation is copied into the body, so the worker never reads this object's member.
  auto body = [picture, edit, before = BeforeOperation](JobProgress& progress) {
    if (before) before();
    TImageProc proc(picture.get());
    proc.OnProgress = progress.AsProgressEvent();
    edit->operation(proc);
    return JobOutcome::Success();
  };
  JobOptions options;
  options.name = command.name;
  options.windowTitle = command.name;
  options.windowDelayMs = kWindowDelayMs;
  BackgroundJob::Start(lock, std::make_unique<FunctionJobThread>(body), std::move(options),
                       [this, picture, edit, name = command.name](const JobOutcome& outcome) {
                         // After a failure the half-edited copy is simply dropped and the document
                         // keeps its pixels.
                         if (outcome.succeeded) {
                           picture->TransferTo(window_.Document().View().Bitmap());
                           window_.Document().View().Refresh();
                         }
                         Finish(name, *edit, outcome.succeeded, outcome.error);
                       });
}

void EditCommands::Finish(const QString& name, const PreparedEdit& edit, bool succeeded, const std::string& error) {
  if (!succeeded) {
    // The true flag also puts the line in the error file.
    WriteLog(name.toStdString() + " fail: " + error, true);
    ShowDefaultError(&window_, QString::fromStdString(error));
  } else {
    WriteLogLine(edit.logAfter);
  }
  // Guarded separately, so an exception from the refresh is displayed and the steps below still
  // run.
  RunCommand(&window_, [this] { window_.RefreshView(); });
  if (succeeded && edit.workDone) {
    const QString text = window_.ReadText("Dialogs", "WorkDone", "Work done");
    if (ShowInformation) {
      ShowInformation(text);
    } else {
      QMessageBox::information(&window_, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    }
  }
  // Emitted after a failed edit too, and only once the modal box has been closed.
  emit finished(succeeded);
}

// The window owns the object as its Qt parent, so the caller must not delete it.
EditCommands* InstallEditCommands(TtesulTechVornSpline& window) { return new EditCommands(window); }

}  // namespace vorn
