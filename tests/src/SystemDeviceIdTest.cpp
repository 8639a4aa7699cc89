// The device's MAC address and UDID are read from the network interfaces when first asked for, not when
// the service is made: whichever is read first, from C++ or from QML, both are the interfaces' own.

#include <gtest/gtest.h>

#include "CoreApplication.h"
#include "QtPrinters.h"
#include "system.h"

#include <QJSValue>
#include <QQmlEngine>

TEST(SystemDeviceIds, eitherReadFirstFromCppOrQmlGivesTheInterfacesAddressAndItsHash)
{
    const QString mac = System::getMacAddress();
    const QString udid = System::getUdid(mac);
    {
        System system(nullptr, nullptr);
        EXPECT_EQ(system.udid(), udid);
        EXPECT_EQ(system.macAddress(), mac);
    }
    System system(nullptr, nullptr);
    QQmlEngine engine;
    engine.globalObject().setProperty("system", engine.newQObject(&system));
    engine.setObjectOwnership(&system, QQmlEngine::CppOwnership);
    const QJSValue ids = engine.evaluate("[system.macAddress, system.UDID]");
    ASSERT_FALSE(ids.isError()) << ids.toString().toStdString();
    EXPECT_EQ(ids.property(0).toString(), mac);
    EXPECT_EQ(ids.property(1).toString(), udid);
}
