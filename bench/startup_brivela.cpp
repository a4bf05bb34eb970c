// The real program, started as its main() starts it, that ends the moment the
// description pane first paints a page: the end of its start-up.
#include "app/program.h"
#include "view/descriptionpane.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>

namespace {

class FirstPage : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && dynamic_cast<DescriptionLabelWidget *>(watched))
            // Once this paint has run.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { std::_Exit(0); }, Qt::QueuedConnection);
        return false;
    }
};

void watchForFirstPage() { QCoreApplication::instance()->installEventFilter(new FirstPage); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForFirstPage)

int main(int argc, char **argv) { return runBrivela(argc, argv); }
