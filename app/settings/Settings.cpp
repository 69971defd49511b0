#include "app/settings/Settings.h"

#include "app/dialogs/OwnerModal.h"

#include <QApplication>
#include <QMessageBox>

namespace settings {
namespace {

// Error numbers of the reports, as the platform's runtime numbers them.
constexpr int kInvalidProcedureCall = 5;

ErrorReporter& reporter()
{
    static ErrorReporter instance;
    return instance;
}

void report(const QString& text)
{
    if (reporter()) {
        reporter()(text);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // The read has no window of its own to hold: the box holds up no window, so that a
        // reminder's alert and the tray stay usable while it is open.
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::Ok);
        box.setObjectName(QStringLiteral("settingsErrorReport"));
        box.setTextFormat(Qt::PlainText);
        dialogs::execOwnerModal(box);
        return;
    }
    qWarning("%s", qUtf8Printable(text));
}

} // namespace

QString errorReportText(int number, const QString& description)
{
    return QStringLiteral("Error in module: GetSetting\r\nError Number: %1\r\nError Description: %2")
        .arg(number)
        .arg(description);
}

QString GetSetting(Hive hive, const QString& keyPath, const QString& valueName)
{
    const auto value = platform::Registry::queryValue(hive, keyPath, valueName);
    if (!value)
        return {};
    const QString& data = value->data;
    if (data.isEmpty()) {
        // There is no last character to look at.
        report(errorReportText(kInvalidProcedureCall, QStringLiteral("Invalid procedure call or argument")));
        return {};
    }
    // A stored text ends in its terminating zero; data stored without one is kept whole.
    if (data.back() == QChar(0))
        return data.left(data.size() - 1);
    return data;
}

bool SaveSetting(Hive hive, const QString& keyPath, const QString& valueName, const QString& value)
{
    const QString text = value.isEmpty() ? QStringLiteral(" ") : value;
    platform::RegistryValue stored;
    stored.type = platform::RegistryType::Text;
    stored.data = text + QChar(0);
    return platform::Registry::setValue(hive, keyPath, valueName, stored);
}

QString GetSetting(const QString& valueName)
{
    return GetSetting(Hive::CurrentUser, kReminderKey, valueName);
}

bool SaveSetting(const QString& valueName, const QString& value)
{
    return SaveSetting(Hive::CurrentUser, kReminderKey, valueName, value);
}

void setErrorReporter(ErrorReporter newReporter)
{
    reporter() = std::move(newReporter);
}

} // namespace settings
