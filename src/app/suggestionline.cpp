/*
 * A label, hidden until it has words, that lists suggested headwords as links whose target is the
 * word id. Activating a link parses the id back and emits wordChosen. setSuggestions rebuilds the
 * text and the accessible description each time, then shows the line above its siblings.
 */
#include "app/suggestionline.h"

#include <QFocusEvent>

SuggestionLine::SuggestionLine(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("SuggestionLine"));
    setAccessibleName(QStringLiteral("Может быть"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMargin(2);
    hide();
    connect(this, &QLabel::linkActivated, this, [this](const QString &link) {
        bool ok = false;
        const int id = link.toInt(&ok);
        // A link target that is not a whole number emits nothing.
        if (ok)
            emit wordChosen(id);
    });
}

void SuggestionLine::setSuggestions(const std::vector<std::pair<int, QString>> &words)
{
    m_words = words;
    if (words.empty()) {
        clear();
        hide();
        return;
    }
    QStringList links;
    for (const auto &[id, caption] : words)
        links << QStringLiteral("<a href=\"%1\">%2</a>").arg(id).arg(caption.toHtmlEscaped());
    setText(QStringLiteral("Может быть: ") + links.join(QStringLiteral(", ")));
    QStringList names;
    for (const auto &w : words)
        names << w.second;
    // Screen readers get the bare captions, without the prefix or link markup.
    setAccessibleDescription(names.join(QStringLiteral(", ")));
    show();
    raise();
}

void SuggestionLine::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason)
        QLabel::focusNextPrevChild(true);
    else if (event->reason() == Qt::BacktabFocusReason)
        QLabel::focusNextPrevChild(false);
}
