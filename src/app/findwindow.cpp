/*
 * Searches the descriptions of a dictionary in a non-modal dialog. Each change of the query text
 * reruns the search against a TextIndex, and choosing a result emits wordChosen with the id of
 * that result's first headword. The index is built on a worker thread, started when the window is
 * shown or when a query needs it, and its result or exception is handed back through the thread's
 * finished signal. setDictionary waits for any running build and drops the old index, so a build
 * never outlives the dictionary it reads. Each result row carries display text, accessible text,
 * rich text for ResultDelegate, and a word id.
 */
#include "app/findwindow.h"

#include "app/errorreport.h"
#include "dict/caption.h"
#include "dict/dictionary.h"
#include "find/textindex.h"
#include "text/cp1251.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QThread>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

// found.total still counts every match, and the count label then says that only the first ones are
// shown.
constexpr int kMaxResults = 200;
// Holds the id of the card's first headword, or -1 when it has none.
constexpr int WordIdRole = Qt::UserRole;
// Holds the rich text that ResultDelegate lays out and paints.
constexpr int HtmlRole = Qt::UserRole + 1;

// Paints a result's rich text: the headwords in bold, the snippet below with
// the matched words marked.
class ResultDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The style draws the background, selection and focus with the text cleared, so the plain
        // DisplayRole text never shows under the rich text.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QTextDocument doc;
        prepare(doc, option, index);
        painter->save();
        // The document lays itself out from its own origin, so the painter is moved to the item's
        // top-left corner.
        painter->translate(option.rect.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = option.palette;
        // On a selected row the text takes the highlighted-text colour, so it stays readable on
        // the highlight.
        if (option.state & QStyle::State_Selected)
            context.palette.setColor(QPalette::Text, option.palette.color(QPalette::HighlightedText));
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QTextDocument doc;
        prepare(doc, option, index);
        // The height follows the document laid out at the row's width, so longer snippets give
        // taller rows; this is why uniform item sizes are off.
        return QSize(option.rect.width(), int(doc.size().height()));
    }

private:
    static void prepare(QTextDocument &doc, const QStyleOptionViewItem &option, const QModelIndex &index)
    {
        doc.setDefaultFont(option.font);
        doc.setDocumentMargin(3);
        // Before the view has given the item a width, 400 is used, so the laid-out height stays
        // reasonable.
        doc.setTextWidth(option.rect.width() > 0 ? option.rect.width() : 400);
        doc.setHtml(index.data(HtmlRole).toString());
    }
};

// The snippet as rich text, its marks in bold on a light background.
QString markedSnippet(const FoundCard &card)
{
    // Marks are taken in order: the text up to each mark is escaped as it is, the mark is wrapped,
    // and `at` moves past it. For "a cat sat" with one mark at 2 of length 3, this gives "a ",
    // then "cat" in bold, then " sat".
    QString html;
    qsizetype at = 0;
    for (const FoundCard::Mark &m : card.marks) {
        html += card.snippet.mid(at, m.at - at).toHtmlEscaped();
        html += QStringLiteral("<b style=\"background-color:#ffe680;color:#000000\">%1</b>")
                    .arg(card.snippet.mid(m.at, m.length).toHtmlEscaped());
        at = m.at + m.length;
    }
    return html + card.snippet.mid(at).toHtmlEscaped();
}

} // namespace

FindWindow::FindWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(QStringLiteral("Найти в описаниях"));
    setModal(false);
    resize(460, 420);

    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("FindQuery"));
    m_query->setAccessibleName(QStringLiteral("Найти в описаниях"));
    m_query->setPlaceholderText(QStringLiteral("Слова из описаний, \"фраза\", начало*"));
    m_query->setClearButtonEnabled(true);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("FindCount"));
    m_count->setTextFormat(Qt::PlainText);

    m_model = new QStandardItemModel(this);
    m_results = new QListView(this);
    m_results->setObjectName(QStringLiteral("FindResults"));
    m_results->setAccessibleName(QStringLiteral("Найденные карточки"));
    m_results->setModel(m_model);
    m_results->setItemDelegate(new ResultDelegate(m_results));
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_results->setWordWrap(true);
    m_results->setUniformItemSizes(false);
    m_results->setResizeMode(QListView::Adjust);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_query);
    layout->addWidget(m_count);
    layout->addWidget(m_results, 1);

    // Every edit reruns the search at once, with no delay.
    connect(m_query, &QLineEdit::textChanged, this, [this] { runReportingErrors([this] { runQuery(); }); });
    connect(m_query, &QLineEdit::returnPressed, this, [this] {
        // With no current result, Enter picks the first row; choose ignores a row outside the
        // model, so an empty list does nothing.
        const QModelIndex current = m_results->currentIndex();
        runReportingErrors([&] { choose(current.isValid() ? current.row() : 0); });
    });
    // A click on a result; Enter on one comes through the event filter.
    connect(m_results, &QListView::clicked, this,
            [this](const QModelIndex &index) { runReportingErrors([&] { choose(index.row()); }); });
    // Both widgets pass their key presses through eventFilter, for Down in the query box and Enter
    // in the list.
    m_query->installEventFilter(this);
    m_results->installEventFilter(this);
    // Sets the empty label and description before any dictionary is given.
    runQuery();
}

// The build thread reads the dictionary, so the window waits for it before it goes.
FindWindow::~FindWindow() { stopIndexing(); }

void FindWindow::setDictionary(const TDictionary *dictionary)
{
    // Giving the same dictionary again keeps its index and any build under way.
    if (dictionary == m_dictionary)
        return;
    stopIndexing();
    m_dictionary = dictionary;
    m_index.reset();
    // A hidden window builds later, at its next show or at the next query.
    if (isVisible())
        startIndexing();
    runQuery();
}

void FindWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    startIndexing();
}

void FindWindow::startIndexing()
{
    // Each show calls this; it does nothing when there is no dictionary, the index exists, or a
    // build is running.
    if (!m_dictionary || m_index || m_indexing)
        return;
    // What the build gives, kept by both threads until the window takes it.
    struct Built {
        std::shared_ptr<const TextIndex> index;
        std::exception_ptr error;
    };
    // The thread's lambda and the finished handler each hold a copy, so the result lives until
    // both are done.
    auto built = std::make_shared<Built>();
    m_indexing = QThread::create([built, dictionary = m_dictionary] {
        try {
            built->index = std::make_shared<const TextIndex>(*dictionary);
        } catch (...) {
            // An exception cannot cross the thread, so it is kept here and rethrown in the
            // finished handler on the window's thread.
            built->error = std::current_exception();
        }
    });
    m_indexing->setObjectName(QStringLiteral("TextIndex"));
    connect(m_indexing, &QThread::finished, this, [this, built] {
        // m_indexing is cleared first. After a failed build m_index stays empty, so the next query
        // starts another build.
        std::exchange(m_indexing, nullptr)->deleteLater();
        runReportingErrors([&] {
            if (built->error)
                std::rethrow_exception(built->error);
            m_index = built->index;
            runQuery();
        });
    });
    m_indexing->start();
}

// The build reads the dictionary: it has to end before the dictionary may go.
void FindWindow::stopIndexing()
{
    if (!m_indexing)
        return;
    QThread *thread = std::exchange(m_indexing, nullptr);
    // Disconnecting stops the finished handler from running for a thread that is deleted here;
    // wait blocks until the build ends.
    thread->disconnect(this);
    thread->wait();
    delete thread;
}

void FindWindow::runQuery()
{
    // The old rows go on every run, even when nothing is searched.
    m_model->clear();
    const QString query = m_query->text();
    if (!m_dictionary || query.trimmed().isEmpty()) {
        m_count->setText(QString());
        m_results->setAccessibleDescription(QString());
        return;
    }
    // While a build is running, startIndexing returns at once; the finished handler reruns the
    // query with the text of that moment.
    if (!m_index) {
        // The query runs when the index is ready.
        startIndexing();
        m_count->setText(QStringLiteral("Строится указатель слов..."));
        m_results->setAccessibleDescription(m_count->text());
        return;
    }
    const FoundCards found = m_index->find(query, kMaxResults);
    for (const FoundCard &card : found.cards) {
        QStringList captions;
        // Several headwords may share one description; their captions are joined with commas.
        const auto words = m_dictionary->headwordsOf(card.description);
        for (const TDictWord *word : words)
            captions << fromCp1251(caption::shown(word->Caption()));
        const QString headwords = captions.join(QStringLiteral(", "));
        auto *item = new QStandardItem;
        item->setData(headwords + u'\n' + card.snippet, Qt::DisplayRole);
        item->setData(headwords + QStringLiteral(": ") + card.snippet, Qt::AccessibleTextRole);
        item->setData(QStringLiteral("<b>%1</b><br>%2").arg(headwords.toHtmlEscaped(), markedSnippet(card)), HtmlRole);
        // A card with no headword gets -1, and choosing it emits nothing.
        item->setData(words.empty() ? -1 : words.front()->WordId(), WordIdRole);
        m_model->appendRow(item);
    }
    QString count;
    if (found.total == 0)
        count = QStringLiteral("Ничего не найдено");
    else if (found.total > qsizetype(found.cards.size()))
        count = QStringLiteral("Найдено карточек: %1, показаны первые %2").arg(found.total).arg(found.cards.size());
    else
        count = QStringLiteral("Найдено карточек: %1").arg(found.total);
    // The label tells a screen reader of its new text; the list carries it too,
    // so that it is read when the list takes the focus.
    m_count->setText(count);
    m_results->setAccessibleDescription(count);
    // The first result is made current, so Enter in the query box picks it.
    if (m_model->rowCount() > 0)
        m_results->setCurrentIndex(m_model->index(0, 0));
}

bool FindWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Down from the query box goes into the results.
    if (watched == m_query && key == Qt::Key_Down && m_model->rowCount() > 0) {
        m_results->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (watched == m_results && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        const QModelIndex current = m_results->currentIndex();
        if (current.isValid())
            runReportingErrors([&] { choose(current.row()); });
        // Enter on the list is swallowed even with no current row, so the list view never handles
        // it itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FindWindow::choose(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Enter from the query box may choose a row that was not current, so the list is brought in
    // line with the choice.
    m_results->setCurrentIndex(m_model->index(row, 0));
    const int wordId = m_model->index(row, 0).data(WordIdRole).toInt();
    if (wordId >= 0)
        emit wordChosen(wordId);
}
