#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {

// A throwaway certificate and key made for these tests only (openssl, EC
// P-256, valid 2000-2100, for 127.0.0.1 and localhost). Nothing trusts it.
const char CertificatePem[] = R"(-----BEGIN CERTIFICATE-----
MIIBpDCCAUugAwIBAgIBATAKBggqhkjOPQQDAjAzMRIwEAYDVQQDDAkxMjcuMC4w
LjExHTAbBgNVBAoMFFJpdHJheCB0ZXN0IGxvb3BiYWNrMCAXDTAwMDEwMTAwMDAw
MFoYDzIxMDAwMTAxMDAwMDAwWjAzMRIwEAYDVQQDDAkxMjcuMC4wLjExHTAbBgNV
BAoMFFJpdHJheCB0ZXN0IGxvb3BiYWNrMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcD
QgAEjYn/3CqIwItryLQnCW/xwfCZrpiEkoR+wcTYWWa+kwp1C3oHgDVJfmAWgh8f
OZ2kffbiMpovtNIkQ1aQoTX356NOMEwwDwYDVR0TAQH/BAUwAwEB/zAaBgNVHREE
EzARhwR/AAABgglsb2NhbGhvc3QwHQYDVR0OBBYEFFjAa7Aw4oWRNT96KFfPsG9y
gGjZMAoGCCqGSM49BAMCA0cAMEQCIBlCslpKiMjjNEVmW6y81yRtJJjZT0VvJhXX
PkbzublmAiAB8F0hDDCYsIKZ/xHpHPMtXMSws0+IbcjjIgvp7gTJXw==
-----END CERTIFICATE-----
)";

const char KeyPem[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgPnvBG9o7yXOp7IYS
CuDdY9Y9oVJZZpLMC7Mlhc5ZF3ahRANCAASNif/cKojAi2vItCcJb/HB8JmumISS
hH7BxNhZZr6TCnULegeANUl+YBaCHx85naR99uIymi+00iRDVpChNffn
-----END PRIVATE KEY-----
)";

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool HasHeader(const HttpHeaders& headers, QByteArrayView name)
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray Serialise(const LoopbackResponse& response)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + ReasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    if (response.endless)
        bytes += "Connection: close\r\n";
    else if (!HasHeader(response.headers, "Content-Length"))
        bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    bytes += "\r\n";
    bytes += response.body;
    return bytes;
}

// One request from the front of buffer, removed from it; nothing while the
// request is not all there.
std::optional<LoopbackRequest> TakeRequest(QByteArray& buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.first(headerEnd).split('\n');
    LoopbackRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.first(colon);
        const QByteArray value = line.sliced(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = headerEnd + 4;
    if (buffer.size() < bodyStart + contentLength)
        return std::nullopt;
    request.body = buffer.sliced(bodyStart, contentLength);
    buffer.remove(0, bodyStart + contentLength);
    return request;
}

} // namespace

QByteArray LoopbackRequest::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.first(query);
}

QByteArray LoopbackRequest::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
    }
    return {};
}

int LoopbackRequest::headerCount(QByteArrayView name) const
{
    int count = 0;
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

LoopbackResponse LoopbackResponse::Html(const QByteArray& body, const QByteArray& contentType)
{
    LoopbackResponse response;
    response.body = body;
    response.headers.append({"Content-Type", contentType});
    return response;
}

LoopbackResponse LoopbackResponse::Redirect(int status, const QByteArray& location)
{
    LoopbackResponse response;
    response.status = status;
    response.headers.append({"Location", location});
    return response;
}

LoopbackResponse LoopbackResponse::Status(int status)
{
    LoopbackResponse response = Html("<html><body><h1>" + QByteArray::number(status) + ' '
                                     + ReasonPhrase(status) + "</h1></body></html>");
    response.status = status;
    return response;
}

LoopbackResponse& LoopbackResponse::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

LoopbackHttpServer::LoopbackHttpServer(Transport transport, QObject* parent)
    : QObject(parent)
    , transport_(transport)
{
    if (transport == Transport::Tls) {
        auto tls = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(Certificate());
        configuration.setPrivateKey(QSslKey(QByteArray(KeyPem), QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls->setSslConfiguration(configuration);
        server_ = std::move(tls);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    connect(server_.get(), &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::accept);
    server_->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The sockets go with the server that owns them; none may call back.
    for (auto& [socket, connection] : connections_)
        socket->disconnect(this);
}

bool LoopbackHttpServer::isListening() const
{
    return server_->isListening();
}

quint16 LoopbackHttpServer::port() const
{
    return server_->serverPort();
}

QString LoopbackHttpServer::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(transport_ == Transport::Tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port());
}

QUrl LoopbackHttpServer::url(const QString& target) const
{
    return QUrl(base() + target);
}

void LoopbackHttpServer::on(const QByteArray& method, const QByteArray& path, const LoopbackResponse& response)
{
    on(method, path, [response](const LoopbackRequest&) { return response; });
}

void LoopbackHttpServer::on(const QByteArray& method, const QByteArray& path, Handler handler)
{
    handlers_[{method, path}] = std::move(handler);
}

QList<LoopbackRequest> LoopbackHttpServer::requestsTo(const QByteArray& method, const QByteArray& path) const
{
    QList<LoopbackRequest> found;
    for (const LoopbackRequest& request : requests_) {
        if (request.method == method && request.path() == path)
            found.append(request);
    }
    return found;
}

QSslCertificate LoopbackHttpServer::Certificate()
{
    return QSslCertificate(QByteArray(CertificatePem), QSsl::Pem);
}

void LoopbackHttpServer::accept()
{
    while (server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        connections_[socket] = Connection{};
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropped(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket)
{
    auto found = connections_.find(socket);
    if (found == connections_.end())
        return;
    Connection& connection = found->second;
    connection.buffer += socket->readAll();
    // One request at a time per connection, as HTTP/1.1 answers them in order.
    while (!connection.answering && !connection.stalled) {
        std::optional<LoopbackRequest> request = TakeRequest(connection.buffer);
        if (!request)
            return;
        requests_.append(std::move(*request));
        const int index = int(requests_.size() - 1);
        connection.answering = true;
        connection.pendingRequest = index;
        emit requestReceived(index);
        const LoopbackResponse response = responseFor(requests_[index]);
        if (response.never) {
            connection.stalled = true;
        } else if (response.delayMs > 0) {
            QTimer::singleShot(response.delayMs, this,
                               [this, guarded = QPointer<QTcpSocket>(socket), index, response] {
                                   if (guarded)
                                       answer(guarded, index, response);
                               });
        } else {
            answer(socket, index, response);
        }
    }
}

void LoopbackHttpServer::answer(QTcpSocket* socket, int requestIndex, const LoopbackResponse& response)
{
    auto found = connections_.find(socket);
    if (found == connections_.end())
        return;
    Connection& connection = found->second;
    const QByteArray bytes = Serialise(response);
    if (response.stallAfterBytes >= 0) {
        socket->write(bytes.first(qMin<qsizetype>(response.stallAfterBytes, bytes.size())));
        connection.stalled = true;
        return;
    }
    socket->write(bytes);
    if (response.endless && !response.body.isEmpty()) {
        connection.stalled = true;
        // A little ahead of the reader, never the whole of it in memory.
        connect(socket, &QTcpSocket::bytesWritten, this, [socket, body = response.body] {
            while (socket->bytesToWrite() < 4 * body.size())
                socket->write(body);
        });
        return;
    }
    connection.answering = false;
    connection.pendingRequest = -1;
    if (requests_[requestIndex].header("Connection").compare("close", Qt::CaseInsensitive) == 0) {
        socket->disconnectFromHost();
        return;
    }
    if (!connection.buffer.isEmpty())
        QTimer::singleShot(0, this, [this, guarded = QPointer<QTcpSocket>(socket)] {
            if (guarded)
                readFrom(guarded);
        });
}

void LoopbackHttpServer::dropped(QTcpSocket* socket)
{
    auto found = connections_.find(socket);
    if (found == connections_.end())
        return;
    if (found->second.pendingRequest >= 0)
        requests_[found->second.pendingRequest].abandoned = true;
    connections_.erase(found);
    socket->deleteLater();
}

LoopbackResponse LoopbackHttpServer::responseFor(const LoopbackRequest& request) const
{
    const auto handler = handlers_.find({request.method, request.path()});
    if (handler == handlers_.end())
        return LoopbackResponse::Status(404);
    return handler->second(request);
}
