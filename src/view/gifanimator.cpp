/*
 * Plays GIF bytes kept in m_bytes through a QBuffer that a QMovie, owned by the label, reads from.
 * setGif and setGifFile both go through clearGif first, so the old movie is stopped and detached
 * before its buffer and bytes are freed. A left press and release inside the widget, or a press
 * key, emits clicked. Painting adds the keyboard focus frame over the picture.
 */
#include "view/gifanimator.h"

#include "view/keyboardpress.h"

#include <QBuffer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMovie>

GifAnimator::GifAnimator(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setScaledContents(false);
    setFocusPolicy(Qt::TabFocus);
}

GifAnimator::~GifAnimator() { clearGif(); }

void GifAnimator::setGif(const QByteArray &gif)
{
    // The old movie reads from m_buffer over m_bytes, so it must be torn down before m_bytes is
    // overwritten.
    clearGif();
    if (gif.isEmpty())
        return;
    // The buffer reads the member m_bytes, which lives as long as the movie does, not the caller's
    // array.
    m_bytes = gif;
    m_buffer = new QBuffer(&m_bytes, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_movie = new QMovie(m_buffer, "gif", this);
    m_movie->setCacheMode(QMovie::CacheAll);
    setMovie(m_movie);
    m_movie->start();
}

void GifAnimator::setGifFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so the label ends up showing nothing.
    setGif(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void GifAnimator::clearGif()
{
    if (m_movie) {
        m_movie->stop();
        // Detaching before the delete leaves the label no pointer to a freed movie. The buffer is
        // deleted only after the movie that reads it.
        setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
    delete m_buffer;
    m_buffer = nullptr;
    m_bytes.clear();
    clear();
}

void GifAnimator::mousePressEvent(QMouseEvent *event)
{
    // Only a left-button press arms the click. Any other button disarms it.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
    event->accept(); // the click is this widget's, not its parent's
}

void GifAnimator::mouseReleaseEvent(QMouseEvent *event)
{
    // A left press inside the widget and a release after dragging outside gives no click, since
    // the release point fails the rect test.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    event->accept();
    if (click)
        emit clicked();
}

void GifAnimator::keyPressEvent(QKeyEvent *event)
{
    if (isPressKey(*event)) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void GifAnimator::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // Drawn after the label's own content, so the frame lies over the picture.
    paintFocusFrame(*this);
}
