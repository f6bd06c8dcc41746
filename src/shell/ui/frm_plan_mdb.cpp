// The document window's road to scheduling databases: a new plan read from one of a database's
// projects, and the plan written as a project into a database.

#include "calendar/date_ruler_model.h"
#include "document/plan/bar_document.h"
#include "document/plan/plan_header.h"
#include "exchange/ie_bar_document.h"
#include "shell/ui/frm_mdb_projects.h"
#include "shell/ui/frm_plan.h"
#include "shell/ui/plan_window_host.h"
#include "views/ui/bar_calendar.h"

#include <QApplication>
#include <QFileInfo>

TKX_IEBarDocument &TfrmPlan::Exchange()
{
    if (!m_exchange) {
        m_exchange = std::make_unique<TKX_IEBarDocument>();
        // The progress of the database roads shows in the main window's progress bar.
        m_exchange->onProgress = [this](int position, int total) {
            const int percent = total > 0 ? int(std::clamp<qint64>(qint64(position) * 100 / total, 0, 100)) : 0;
            if (percent != m_host.CurrentProgress())
                m_host.SetProgress(percent);
        };
    }
    m_exchange->BarDocument = m_document.get();
    return *m_exchange;
}

QString TfrmPlan::DatabaseSource() const
{
    const auto isDatabase = [](const QString &file) {
        return QFileInfo(file).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0;
    };
    if (isDatabase(m_header->FileName()))
        return m_header->FileName();
    if (isDatabase(m_header->TemplateFile) && QFileInfo(m_header->TemplateFile).isFile())
        return m_header->TemplateFile;
    return QString();
}

bool TfrmPlan::ImportDatabaseFile()
{
    TKX_IEBarDocument &exchange = Exchange();
    exchange.IEType = ieMDB;
    // A template may name the project: it is taken without asking when the database holds it.
    const QString named = m_header->TemplateProject;
    exchange.onMDBProjects = [this, named](int &id, const QStringList &projects) {
        for (const QString &project : projects) {
            const QStringList fields = project.split(u';');
            if (!named.isEmpty() && fields.size() > 1 && fields.at(1).compare(named, Qt::CaseInsensitive) == 0) {
                id = fields.at(0).toInt();
                return;
            }
        }
        MDBProjectsChoice(this, id, projects);
    };
    exchange.ImportFromFile(DatabaseSource());
    m_host.SetProgress(0);
    const TKX_IEBarDocument::TKX_MDBImportOutcome outcome = exchange.LastMDBImport();
    if (outcome == TKX_IEBarDocument::miCancelled || outcome == TKX_IEBarDocument::miRefused)
        return false;
    // The header takes what the import made: the period, the calendar file it saved and the
    // profile it chose (values only: the document has them already).
    m_header->Loading = true;
    m_header->SetStartDate(m_document->ProjectStart());
    m_header->SetEndDate(m_document->ProjectEnd());
    if (!exchange.MDBCalendarFile().isEmpty())
        m_header->SetCalendarFile(exchange.MDBCalendarFile());
    m_header->SetProfileFile(exchange.MDBProfileFile());
    m_header->Loading = false;
    m_document->ProfileFile = exchange.MDBProfileFile();
    TKX_DateRulerModel &ruler = bcalPlan->Ruler();
    ruler.SetDateStart(m_document->ProjectStart());
    ruler.SetDateEnd(m_document->ProjectEnd());
    return true;
}

int TfrmPlan::ExportToDatabase(const QString &fileName, const QString &templateFile)
{
    TKX_IEBarDocument &exchange = Exchange();
    exchange.IEType = ieMDB;
    exchange.DefaultMDB = templateFile;
    exchange.OnMDBOver = [this](int &type, QStringList &projects, int &id, QString &name) {
        QApplication::restoreOverrideCursor();
        MDBOverChoice(this, type, projects, id, name);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = exchange.ExportFile(fileName);
    QApplication::restoreOverrideCursor();
    m_host.SetProgress(0);
    return result;
}
