/*
 * Stands in for the dialog service during a test: it installs itself on construction, records each
 * request and answers from queues, so that no user is needed unless real message boxes are asked
 * for. With an empty queue a message box gets a fixed answer for its button set, whereas a file
 * dialog throws.
 */
#include "ui/testing/RecordingDialogs.h"
#include <stdexcept>

namespace ui::testing {

RecordingDialogs::RecordingDialogs()
{
    setDialogService(this);
}

RecordingDialogs::~RecordingDialogs()
{
    // Without this the installed service pointer would outlive the object.
    setDialogService(nullptr);
}

Answer RecordingDialogs::messageBox(QWidget *parent, const BoxRequest &box)
{
    m_boxes.append(box);
    m_parents.append(parent);
    if (onBox)
        onBox(box);
    // Real boxes take precedence and leave the queued answers untouched.
    if (m_real)
        return platformDialogs().messageBox(parent, box);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    switch (box.buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::RetryCancel: return Answer::Retry;
    case Buttons::CancelTryContinue: return Answer::Cancel;
    case Buttons::Ok:
    case Buttons::OkCancel: break;
    }
    return Answer::Ok;
}

QString RecordingDialogs::openFileName(QWidget *, const QString &caption, const QString &dir,
                                      const QString &filter)
{
    // Recorded before the queue is checked, so the request is kept even when this throws.
    m_fileDialogs.append({caption, dir, filter});
    if (m_files.isEmpty())
        throw std::logic_error("RecordingDialogs: no file name scripted for an open dialog");
    return m_files.dequeue();
}

QString RecordingDialogs::saveFileName(QWidget *, const QString &caption, const QString &dir,
                                      const QString &filter)
{
    m_fileDialogs.append({caption, dir, filter});
    if (m_files.isEmpty())
        throw std::logic_error("RecordingDialogs: no file name scripted for a save dialog");
    return m_files.dequeue();
}

} // namespace ui::testing
