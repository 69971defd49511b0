#pragma once

#include <QString>

namespace remote {

// One cell service provider: the name shown to the user and the gateway domain that follows "@" in
// an SMS destination address. Plain values; nothing checks them.
class CellServer
{
public:
    CellServer() = default;
    CellServer(QString name, QString address) : m_name(std::move(name)), m_address(std::move(address)) {}

    const QString& ServerName() const { return m_name; }
    void setServerName(const QString& vData) { m_name = vData; }
    const QString& ServerAddress() const { return m_address; }
    void setServerAddress(const QString& vData) { m_address = vData; }

    bool operator==(const CellServer&) const = default;

private:
    QString m_name;
    QString m_address;
};

} // namespace remote
