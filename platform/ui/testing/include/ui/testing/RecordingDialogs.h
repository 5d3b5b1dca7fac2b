#pragma once
#include "ui/Dialogs.h"
#include <QList>
#include <QQueue>
#include <functional>

namespace ui::testing {

// Test double of the dialog service: records every box and answers from a script.
// Installs itself for its lifetime.
class RecordingDialogs final : public DialogService {
public:
    RecordingDialogs();
    ~RecordingDialogs() override;

    // Answers given to the next boxes, in order; when the script is empty a box
    // gets its first button (Ok, Yes, Abort, Retry or Cancel).
    void answerNext(Answer answer) { m_answers.enqueue(answer); }
    // File names returned by the next file dialogs (empty string = the user gave up).
    void fileNext(const QString &path) { m_files.enqueue(path); }
    // Runs while a box is "shown" (e.g. to check the state of the form behind it).
    std::function<void(const BoxRequest &)> onBox;
    // Recorded boxes are also shown as the platform's real modal boxes, with
    // their own event loop, and give the answer of the button pressed there
    // (the test presses it, e.g. through onNextModal); the script is unused.
    void showRealBoxes(bool real) { m_real = real; }

    // A file dialog as it was asked for.
    struct FileRequest {
        QString caption;
        QString dir;
        QString filter;
    };
    const QList<FileRequest> &fileDialogs() const { return m_fileDialogs; }

    const QList<BoxRequest> &boxes() const { return m_boxes; }
    const BoxRequest &last() const { return m_boxes.last(); }
    // The parent window each box was given, in the order of boxes().
    const QList<QWidget *> &parents() const { return m_parents; }
    int count() const { return int(m_boxes.size()); }
    void clear()
    {
        m_boxes.clear();
        m_parents.clear();
    }

    Answer messageBox(QWidget *parent, const BoxRequest &box) override;
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override;
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override;

private:
    QList<BoxRequest> m_boxes;
    QList<QWidget *> m_parents;
    QQueue<Answer> m_answers;
    QQueue<QString> m_files;
    QList<FileRequest> m_fileDialogs;
    bool m_real = false;
};

// The platform's own boxes for its lifetime: a box then runs its own event
// loop and is answered from there (onNextModal); the double is back afterwards.
class PlatformBoxes {
public:
    explicit PlatformBoxes(RecordingDialogs &double_) : m_double(double_) { setDialogService(nullptr); }
    ~PlatformBoxes() { setDialogService(&m_double); }
    PlatformBoxes(const PlatformBoxes &) = delete;
    PlatformBoxes &operator=(const PlatformBoxes &) = delete;

private:
    RecordingDialogs &m_double;
};

} // namespace ui::testing
