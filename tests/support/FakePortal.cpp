// A stand-in for the desktop's screenshot portal on a private session bus.
// It owns org.freedesktop.portal.Desktop and answers Screenshot with a PNG the
// test made and PickColor with a given colour, as the portal does: the method
// returns the request path the caller can work out from its token, and the
// answer follows as that request's Response signal.
//
//   fake-portal --log FILE [--png FILE] [--save-to FOLDER] [--delay MS] [--color R,G,B]
//               [--answer KIND] [--quirk QUIRK]
//
// Screenshot answers with the uri of --png as it is, or, with --save-to, as
// GNOME and KDE do: a copy of --png made for the request just before the
// answer, saved in FOLDER as Screenshot.png, Screenshot-1.png, ... (the first
// free name). --delay is the time between the method's reply and the
// Response (50 ms by default).
//
// KIND: ok (Response 0, the default), cancel (1), refuse (2), error (the call
// itself fails with AccessDenied), silent (never answers). QUIRK changes how an
// ok answer is delivered: early (the Response goes out before the method's
// reply), legacy (the request lives at a path of the portal's own choosing and
// the method returns that), decoy (another request's Response with colour
// 0,0,0 and a foreign uri comes first), foreign (a second connection sends a
// Response on the right path first), remote-uri (the uri is not a local file).
//
// Every call is logged to FILE as one line: the method, the caller's parent
// window, its handle token and, for Screenshot, interactive=<0|1>; a Close of
// a request is logged as "Close <path>". "ready" is logged once the name is
// owned.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

struct TOptions {
    QString Log;
    QString Png;
    QString SaveTo;
    int DelayMs = 50;
    double Color[3] = {0, 0, 0};
    QString Answer = QStringLiteral("ok");
    QString Quirk;
};

TOptions gOptions;

void Log(const QString& ALine)
{
    QFile file(gOptions.Log);
    if (file.open(QIODevice::Append | QIODevice::WriteOnly))
        file.write((ALine + QLatin1Char('\n')).toUtf8());
}

QString SenderPart(const QString& AUniqueName)
{
    QString s = AUniqueName.startsWith(QLatin1Char(':')) ? AUniqueName.mid(1) : AUniqueName;
    return s.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QDBusMessage ResponseSignal(const QString& APath, uint ACode, const QVariantMap& AResults)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(APath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << ACode << AResults;
    return signal;
}

QVariant ColorValue(double AR, double AG, double AB)
{
    QDBusArgument color;
    color.beginStructure();
    color << AR << AG << AB;
    color.endStructure();
    return QVariant::fromValue(color);
}

// The screenshot's uri: --png itself, or a fresh copy of it in --save-to.
QString ScreenshotUri()
{
    if (gOptions.SaveTo.isEmpty())
        return QUrl::fromLocalFile(gOptions.Png).toString();
    QString file = gOptions.SaveTo + QStringLiteral("/Screenshot.png");
    for (int n = 1; QFile::exists(file); ++n)
        file = gOptions.SaveTo + QStringLiteral("/Screenshot-%1.png").arg(n);
    QFile::copy(gOptions.Png, file);
    return QUrl::fromLocalFile(file).toString();
}

// Handles every call on the portal's object and on request objects: the
// Screenshot interface's two methods and Request.Close.
class TFakePortal : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& AMessage, const QDBusConnection& AConnection) override
    {
        if (AMessage.member() == QLatin1String("Close")) {
            Log(QStringLiteral("Close ") + AMessage.path());
            AConnection.send(AMessage.createReply());
            return true;
        }
        const bool screenshot = AMessage.member() == QLatin1String("Screenshot");
        if ((!screenshot && AMessage.member() != QLatin1String("PickColor")) ||
            AMessage.interface() != QLatin1String("org.freedesktop.portal.Screenshot") ||
            AMessage.arguments().size() != 2)
            return false;
        const QString parent = AMessage.arguments().at(0).toString();
        const QVariantMap options = qdbus_cast<QVariantMap>(AMessage.arguments().at(1));
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        QString line = AMessage.member() + QLatin1Char(' ') + parent + QLatin1Char(' ') + token;
        if (screenshot)
            line += QStringLiteral(" interactive=") +
                (options.value(QStringLiteral("interactive")).toBool() ? QLatin1Char('1') : QLatin1Char('0'));
        Log(line);

        if (gOptions.Answer == QLatin1String("error")) {
            AConnection.send(AMessage.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                       QStringLiteral("screenshots are not allowed")));
            return true;
        }
        const QString standard = QStringLiteral("/org/freedesktop/portal/desktop/request/") +
            SenderPart(AMessage.service()) + QLatin1Char('/') + token;
        const QString path = gOptions.Quirk == QLatin1String("legacy")
            ? QStringLiteral("/org/freedesktop/portal/desktop/request/legacy/r%1").arg(++FLegacyCount)
            : standard;

        uint code = 0;
        QVariantMap results;
        if (gOptions.Answer == QLatin1String("cancel"))
            code = 1;
        else if (gOptions.Answer == QLatin1String("refuse"))
            code = 2;
        if (code == 0 && !screenshot)
            results[QStringLiteral("color")] = ColorValue(gOptions.Color[0], gOptions.Color[1], gOptions.Color[2]);
        // The screenshot is taken when the answer goes out, as a desktop would.
        const bool remote = gOptions.Quirk == QLatin1String("remote-uri");
        auto response = [path, code, results, screenshot, remote]() mutable {
            if (code == 0 && screenshot)
                results[QStringLiteral("uri")] =
                    remote ? QStringLiteral("https://example.invalid/shot.png") : ScreenshotUri();
            return ResponseSignal(path, code, results);
        };
        const QDBusMessage reply = AMessage.createReply(QVariant::fromValue(QDBusObjectPath(path)));

        if (gOptions.Answer == QLatin1String("silent")) {
            AConnection.send(reply);
            return true;
        }
        if (gOptions.Quirk == QLatin1String("decoy")) {
            QVariantMap decoy;
            decoy[QStringLiteral("uri")] = QStringLiteral("file:///nonexistent/decoy.png");
            decoy[QStringLiteral("color")] = ColorValue(0, 0, 0);
            AConnection.send(ResponseSignal(standard + QStringLiteral("_decoy"), 0, decoy));
        }
        if (gOptions.Quirk == QLatin1String("foreign")) {
            QDBusConnection other =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("foreign"));
            QVariantMap forged;
            forged[QStringLiteral("uri")] = QStringLiteral("file:///nonexistent/forged.png");
            forged[QStringLiteral("color")] = ColorValue(0, 0, 0);
            other.send(ResponseSignal(path, 0, forged));
            QDBusMessage ping = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
            other.call(ping); // the forged signal is on the bus before the real one
        }
        if (gOptions.Quirk == QLatin1String("early")) {
            AConnection.send(response());
            AConnection.send(reply);
            return true;
        }
        AConnection.send(reply);
        // As a desktop would, a moment after the call returned.
        QDBusConnection connection = AConnection;
        QTimer::singleShot(gOptions.DelayMs, [connection, response]() mutable { connection.send(response()); });
        return true;
    }

private:
    int FLegacyCount = 0;
};

bool ParseColor(const QString& AText)
{
    const QStringList parts = AText.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        gOptions.Color[i] = parts[i].toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == QLatin1String("--log"))
            gOptions.Log = value;
        else if (name == QLatin1String("--png"))
            gOptions.Png = value;
        else if (name == QLatin1String("--save-to"))
            gOptions.SaveTo = value;
        else if (name == QLatin1String("--delay"))
            gOptions.DelayMs = value.toInt();
        else if (name == QLatin1String("--color") && ParseColor(value))
            continue;
        else if (name == QLatin1String("--answer"))
            gOptions.Answer = value;
        else if (name == QLatin1String("--quirk"))
            gOptions.Quirk = value;
        else {
            std::fprintf(stderr, "fake-portal: bad argument %s\n", qPrintable(name));
            return 2;
        }
    }
    if (gOptions.Log.isEmpty()) {
        std::fprintf(stderr, "fake-portal: --log is required\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    TFakePortal portal;
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake-portal: cannot own the portal's name: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    Log(QStringLiteral("ready"));
    return app.exec();
}
