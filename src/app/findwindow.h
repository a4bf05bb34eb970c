#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QThread;
class QStandardItemModel;
class TDictionary;
class TextIndex;

// "Find in descriptions": a query box and the cards whose words match it,
// each shown by its headwords and a snippet with the matched words marked.
// Results follow the query as it is typed. Enter in the query box or on a
// result, or a click on one, reports the card's first headword; the main window
// shows it. The index is built on other threads when the window first opens
// (a query typed meanwhile runs when it is ready) and kept while the
// dictionary stays.
class FindWindow : public QDialog
{
    Q_OBJECT

public:
    explicit FindWindow(QWidget *parent = nullptr);
    ~FindWindow() override;

    // The dictionary searched; it must outlive the window or be replaced
    // before it goes (this waits for an index being built of the one before).
    // Null searches nothing.
    void setDictionary(const TDictionary *dictionary);
    // Whether the index is ready: never before the window has been shown.
    bool indexBuilt() const { return m_index != nullptr; }

    QLineEdit *queryBox() const { return m_query; }
    QListView *resultList() const { return m_results; }
    QLabel *countLabel() const { return m_count; }

signals:
    void wordChosen(int wordId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void startIndexing();
    void stopIndexing();
    void runQuery();
    void choose(int row);

    const TDictionary *m_dictionary = nullptr;
    std::shared_ptr<const TextIndex> m_index;
    QThread *m_indexing = nullptr; // while an index is built
    QLineEdit *m_query;
    QLabel *m_count;
    QListView *m_results;
    QStandardItemModel *m_model;
};
