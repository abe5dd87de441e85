#include "warningqueue.h"

#include "logging.h"

#include <QDebug>
#include <QMessageBox>
#include <QWidget>

WarningQueue::WarningQueue(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {}

WarningQueue::~WarningQueue()
{
    reportDropped();
    delete m_box.data();
}

QMessageBox* WarningQueue::currentBox() const
{
    return m_box;
}

void WarningQueue::post(const QString& text)
{
    if ((m_box && text == m_shownText) || m_waitingSet.contains(text))
        return;
    if (int(m_waiting.size()) >= kMaxWaiting) {
        m_waitingSet.remove(m_waiting.back());
        m_waiting.pop_back();
        ++m_dropped;
    }
    m_waiting.push_back(text);
    m_waitingSet.insert(text);
    if (!m_box && !m_nextQueued) {
        // Shown from the event loop, so a caller in the middle of socket handling returns first.
        m_nextQueued = true;
        QMetaObject::invokeMethod(this, &WarningQueue::showNext, Qt::QueuedConnection);
    }
}

void WarningQueue::showNext()
{
    m_nextQueued = false;
    reportDropped();
    if (m_box || m_waiting.empty())
        return;
    m_shownText = m_waiting.front();
    m_waitingSet.remove(m_shownText);
    m_waiting.pop_front();

    auto* box =
        new QMessageBox(QMessageBox::Warning, m_window ? m_window->windowTitle() : QString(),
                        m_shownText, QMessageBox::Ok);
    box->setWindowModality(Qt::ApplicationModal);
    connect(box, &QDialog::finished, this, &WarningQueue::boxFinished);
    m_box = box;
    box->show();
    emit boxShown(box);
}

void WarningQueue::boxFinished()
{
    if (m_box)
        m_box->deleteLater();
    m_box = nullptr;
    m_shownText.clear();
    if (!m_waiting.empty() && !m_nextQueued) {
        m_nextQueued = true;
        QMetaObject::invokeMethod(this, &WarningQueue::showNext, Qt::QueuedConnection);
    }
}

void WarningQueue::reportDropped()
{
    if (m_dropped == m_reported)
        return;
    qCWarning(lcShell, "Copy-data warnings: %lld text(s) dropped while the backlog was full",
              m_dropped - m_reported);
    m_reported = m_dropped;
}
