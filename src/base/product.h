// The product's names and version, from which every title and state file name is formed.
#pragma once
#include <QString>

namespace au::product {

inline const QString name = QStringLiteral("Auralith");             // application title; state files
inline const QString programTitle = QStringLiteral("Auralith 2012"); // message box titles
constexpr int major = 2, minor = 7, revision = 11;
constexpr int releaseStage = 6;

QString versionText();   // "V2.7.11"
QString stageSuffix();   // "" in this release
// "<program title>" or "<program title> : <kind>".
QString title(const QString &kind = QString());

} // namespace au::product
