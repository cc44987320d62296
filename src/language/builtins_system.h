// Built-in functions on the registry store and the system's settings: REGAPP,
// REGPROJECT, REGREAD, REGWRITE, SYSVAR and INFOSYS.
//
// REGAPP and REGPROJECT keep the entries of applications and projects under
// the product's key of the current user (the Favorites and Channels menus read
// them); REGREAD and REGWRITE read and write any value of the current user.
// Failures go to StateCode.
#pragma once

#include <QString>

// The product's key for applications, projects and its own configuration.
QString ProductRegistryKey();

void BuiltinRegApp(const QString& args, QString& result);
void BuiltinRegProject(const QString& args, QString& result);
void BuiltinRegRead(const QString& args, QString& result);
void BuiltinRegWrite(const QString& args, QString& result);
void BuiltinSysVar(const QString& args, QString& result);
void BuiltinInfoSys(const QString& args, QString& result);
