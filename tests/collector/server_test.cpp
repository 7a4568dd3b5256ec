// The collector's answers, first without a socket (the handler), then over
// the HTTP layer: limits, slow and idle clients, caps and stopping.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <future>
#include <random>
#include <thread>

#include "collector/access.h"
#include "collector/handler.h"
#include "collector/server.h"
#include "store_backends.h"
#include "test_hits.h"

namespace collector {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kLibraryType = "application/x-www-form-urlencoded; charset=utf-8";

Request Get(const std::string& target, HeaderList headers = {}) {
  Request request;
  request.method = "GET";
  request.target = target;
  request.headers = std::move(headers);
  request.peer = "127.0.0.1";
  return request;
}

Request Post(const std::string& body) {
  Request request = Get("/", {{"User-Agent", kAgent64}, {"Content-Type", kLibraryType}});
  request.method = "POST";
  request.body = body;
  return request;
}

HandlerOptions WithToken(std::string token) {
  HandlerOptions options;
  options.token = std::move(token);
  return options;
}

class HandlerTest : public testing::Test {
 protected:
  void Start(HandlerOptions options) {
    store_ = std::make_unique<Store>(OpenSqlConnection(db_.url()));
    queue_ = std::make_unique<IngestQueue>(*store_, 400);
    std::string url = db_.url();
    readers_ = std::make_unique<ReaderPool>([url] { return std::make_unique<Store>(OpenSqlConnection(url), false); },
                                            2);
    handler_ = std::make_unique<Handler>(std::move(options), *queue_, *readers_);
  }
  int Status(const Request& request) { return handler_->Handle(request).status; }

  ScratchDatabase db_{Backend::kSqlite};
  std::unique_ptr<Store> store_;
  std::unique_ptr<IngestQueue> queue_;
  std::unique_ptr<ReaderPool> readers_;
  std::unique_ptr<Handler> handler_;
};

TEST_F(HandlerTest, StoresValidHitsRefusesTheRestAndNeverFailsWithA5xx) {
  Start({});
  EXPECT_EQ(Status(Post(Body({}))), 204);
  EXPECT_EQ(Status(Post(Body({{"t", "screenview"}, {"lb", "Welcome & more"}}))), 204);
  EXPECT_EQ(Status(Post(Body({{"v", "1"}}))), 400);
  Request tooLarge = Post("");
  tooLarge.bodyTooLarge = true;
  EXPECT_EQ(Status(tooLarge), 413);
  // Random bytes and mangled real bodies: answered, never with a 5xx.
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    std::string body = Body({{"t", "exception"}, {"exdt", "a+b%c"}});
    for (int k = 0; k < 4; ++k) body[random() % body.size()] = static_cast<char>(random() % 256);
    int status = Status(Post(i % 3 ? body : body.substr(0, random() % body.size())));
    EXPECT_TRUE(status == 204 || status == 400) << status;
  }
  EXPECT_EQ(Status(Post(Body({}))), 204);  // still serving
  EXPECT_EQ(Status(Get("/healthz")), 200);
  EXPECT_EQ(Status(Get("/nothing-here")), 404);
  Request remove = Get("/api/summary");
  remove.method = "DELETE";
  EXPECT_EQ(Status(remove), 405);
  Response summary = handler_->Handle(Get("/api/summary"));
  EXPECT_EQ(summary.status, 200);
  Summary s = store_->Summarize({});
  EXPECT_GE(s.hits, 3);
  EXPECT_GE(s.rejected, 2);
  EXPECT_EQ(summary.body.find(R"({"hits":)" + std::to_string(s.hits) + R"(,"rejected":)" +
                              std::to_string(s.rejected)),
            0u);
  EXPECT_EQ(Status(Get("/api/summary?since=yesterday")), 400);
}

TEST_F(HandlerTest, TheTokenGuardsEverythingButIngestionAndHealthAndNeverLingers) {
  HandlerOptions options = WithToken("s3cret-token-0123456");
  options.trustedProxies = {"10.1.2.3"};
  Start(options);
  EXPECT_EQ(Status(Post(Body({}))), 204);
  EXPECT_EQ(Status(Get("/healthz")), 200);
  for (const char* path : {"/", "/api/summary", "/export/hits.csv", "/export/sessions.csv"}) {
    Response refused = handler_->Handle(Get(path));
    EXPECT_EQ(refused.status, 401) << path;
    EXPECT_EQ(refused.Header("Cache-Control"), "no-store") << path;
    EXPECT_EQ(Status(Get(path, {{"Authorization", "Bearer s3cret-token-012345X"}})), 401) << path;
    EXPECT_EQ(Status(Get(path, {{"Authorization", "bearer s3cret-token-0123456"}})), 200) << path;
    Response shown = handler_->Handle(Get(path, {{"Authorization", "BEARER s3cret-token-0123456"}}));
    EXPECT_EQ(shown.status, 200) << path;
    EXPECT_EQ(shown.Header("Cache-Control"), "no-store") << path;
    EXPECT_EQ(shown.Header("Referrer-Policy"), "no-referrer") << path;
  }
  EXPECT_EQ(Status(Get("/?token=wrong")), 401);
  // ?token= leads to the same address without it, with the cookie set.
  Response redirect = handler_->Handle(Get("/?version=6.1.0&token=s3cret-token-0123456&app=V"));
  EXPECT_EQ(redirect.status, 303);
  EXPECT_EQ(redirect.Header("Location"), "/?version=6.1.0&app=V");
  EXPECT_EQ(redirect.Header("Referrer-Policy"), "no-referrer");
  std::string cookie = redirect.Header("Set-Cookie");
  EXPECT_EQ(cookie, "plumeta_token=s3cret-token-0123456; Path=/; Max-Age=2592000; HttpOnly; SameSite=Strict");
  EXPECT_EQ(handler_->Handle(Get("/api/summary?token=s3cret-token-0123456")).Header("Location"), "/api/summary");
  EXPECT_EQ(Status(Get("/api/summary", {{"Cookie", "a=b; plumeta_token=s3cret-token-0123456"}})), 200);
  EXPECT_EQ(Status(Get("/api/summary", {{"Cookie", "plumeta_token=s3cret"}})), 401);
  // Secure only over HTTPS, as a trusted proxy tells it; anyone else's word is not taken.
  Request viaProxy = Get("/?token=s3cret-token-0123456", {{"X-Forwarded-Proto", "https"}});
  viaProxy.peer = "10.1.2.3";
  EXPECT_TRUE(handler_->Handle(viaProxy).Header("Set-Cookie").ends_with("; Secure"));
  viaProxy.peer = "10.9.9.9";
  EXPECT_FALSE(handler_->Handle(viaProxy).Header("Set-Cookie").ends_with("; Secure"));
  // A new token (SIGHUP) replaces the old one at once.
  handler_->SetToken("another-token-abcdefgh");
  EXPECT_EQ(Status(Get("/", {{"Authorization", "Bearer s3cret-token-0123456"}})), 401);
  EXPECT_EQ(Status(Get("/", {{"Authorization", "Bearer another-token-abcdefgh"}})), 200);
}

TEST_F(HandlerTest, BehindHttpsTheCookieIsAlwaysSecure) {
  HandlerOptions options = WithToken("s3cret-token-0123456");
  options.publicHttps = true;
  Start(options);
  EXPECT_TRUE(handler_->Handle(Get("/?token=s3cret-token-0123456")).Header("Set-Cookie").ends_with("; Secure"));
}

TEST_F(HandlerTest, DashboardAndExportsShowTheFilteredInstallations) {
  Start({});
  std::string sid = SessionId(9);
  EXPECT_EQ(Status(Post(Body({{"sid", sid}}))), 204);
  EXPECT_EQ(Status(Post(Body({{"sid", sid}, {"t", "screenview"}, {"lb", "<Licence>"}}))), 204);
  EXPECT_EQ(Status(Post(Body({{"sid", sid}, {"lc", "end"}, {"ls", "user abort"}}))), 204);
  EXPECT_EQ(Status(Post(Body({{"sid", SessionId(10)}, {"av", "7.0.0"}}))), 204);
  Response page = handler_->Handle(Get("/?version=6.1.0"));
  EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
  const std::string& html = page.body;
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_NE(html.find("&lt;Licence&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<Licence>"), std::string::npos);
  EXPECT_NE(html.find("href=\"/export/sessions.csv?version=6.1.0\""), std::string::npos);
  EXPECT_NE(html.find("value=\"6.1.0\""), std::string::npos);
  EXPECT_EQ(html.find("7.0.0"), std::string::npos);
  // Nothing is loaded from elsewhere and nothing needs a script.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);
  EXPECT_EQ(html.find("@import"), std::string::npos);
  Response csv = handler_->Handle(Get("/export/hits.csv?version=6.1.0"));
  EXPECT_EQ(csv.status, 200);
  EXPECT_EQ(csv.body.substr(0, 14), "received,made,");
  EXPECT_EQ(std::count(csv.body.begin(), csv.body.end(), '\n'), 4);
}

TEST_F(HandlerTest, ReadsWaitingForAStoreHoldNeitherIngestionNorHealth) {
  Start({});
  std::promise<Response> answered;
  {
    // Every reader is lent out: the summary waits on its own thread.
    ReaderPool::Lease first = readers_->Acquire(), second = readers_->Acquire();
    handler_->Handle(Get("/api/summary"), [&answered](Response response) { answered.set_value(std::move(response)); });
    EXPECT_EQ(Status(Post(Body({}))), 204);
    EXPECT_EQ(Status(Get("/healthz")), 200);
  }
  EXPECT_EQ(answered.get_future().get().status, 200);
}

// ---- over the HTTP layer -------------------------------------------------

// A blocking client socket on loopback; reads give up after `timeout`.
class RawClient {
 public:
  RawClient(int port, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval tv{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(fd_); }
  bool Send(std::string_view bytes) {
    return connected_ && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // What arrives until the server closes, the answer is whole (by
  // Content-Length) or the read times out.
  std::string Receive() {
    std::string text;
    char buffer[4096];
    for (;;) {
      std::size_t head = text.find("\r\n\r\n");
      if (head != std::string::npos) {
        std::size_t length = text.find("Content-Length: ");
        if (length != std::string::npos && length < head &&
            text.size() >= head + 4 + std::stoul(text.substr(length + 16))) {
          return text;
        }
      }
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // True once the server has closed the connection (read end, not a timeout).
  bool ClosedByServer() {
    char byte;
    ssize_t n = ::recv(fd_, &byte, 1, 0);
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }
  int fd() const { return fd_; }
  int Status(std::string_view request) {
    if (!Send(request)) return -1;
    std::string answer = Receive();
    return answer.starts_with("HTTP/1.1 ") ? std::stoi(answer.substr(9, 3)) : -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string PostText(const std::string& body, const std::string& contentType = kLibraryType) {
  return "POST / HTTP/1.1\r\nHost: collector\r\nUser-Agent: " + std::string(kAgent64) +
         "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

std::string ToHex(std::size_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%zx", n);
  return text;
}

class ServerTest : public HandlerTest {
 protected:
  void Serve(ServerLimits limits) {
    Start({});
    server_ = std::make_unique<HttpServer>(*handler_, std::move(limits));
    port_ = server_->Bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    EXPECT_TRUE(server_->BoundToLoopback());
    running_ = std::async(std::launch::async, [this] { server_->Run(); });
  }
  // Stops the server; false when it did not end within `bound`.
  bool StopWithin(std::chrono::milliseconds bound) {
    server_->Stop();
    return running_.wait_for(bound) == std::future_status::ready;
  }
  void TearDown() override {
    if (server_) server_->Stop();
    if (running_.valid()) running_.wait();
  }

  std::unique_ptr<HttpServer> server_;
  std::future<void> running_;
  int port_ = 0;
};

TEST(NewToken, NeverStartsLikeAnOption) {
  for (int i = 0; i < 2000; ++i) {
    std::string token = NewToken();
    ASSERT_EQ(token.size(), 32u);
    ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(token[0]))) << token;
  }
}

// The open dashboard's check is on the address a name resolves to: a name
// that merely starts with "127." is refused, any name for 127.0.0.0/8 is not.
TEST_F(ServerTest, WithoutATokenOnlyLoopbackAddressesAreBound) {
  Start({});
  auto resolver = [](const std::string& host, std::string*) -> std::vector<std::string> {
    if (host == "127.attacker.example") return {"0.0.0.0"};
    if (host == "elsewhere.example") return {"192.0.2.7", "127.0.0.1"};
    if (host == "here.example") return {"127.0.0.2"};
    return {};
  };
  for (const char* host : {"127.attacker.example", "elsewhere.example"}) {
    HttpServer server(*handler_);
    server.SetResolver(resolver);
    std::string error;
    EXPECT_EQ(server.Bind(host, 0, &error, true), HttpServer::kNotLoopback) << host;
    EXPECT_NE(error.find("not a loopback address"), std::string::npos) << error;
  }
  HttpServer named(*handler_);
  named.SetResolver(resolver);
  EXPECT_GT(named.Bind("here.example", 0, nullptr, true), 0);
  EXPECT_TRUE(named.BoundToLoopback());
  // The system's resolver; ::1 may be missing on the host, but is never refused as open.
  for (const char* host : {"localhost", "127.0.0.1", "::1"}) {
    HttpServer server(*handler_);
    std::string error;
    int port = server.Bind(host, 0, &error, true);
    EXPECT_NE(port, HttpServer::kNotLoopback) << host << ": " << error;
    if (std::string(host) != "::1") {
      EXPECT_GT(port, 0) << host << ": " << error;
    }
  }
}

TEST_F(ServerTest, TheHttpLayerRefusesWhatItCannotRead) {
  Serve({});
  // A body of 12 KiB with the library's own Content-Type is a hit; past 16 KiB it is not.
  std::string exception = Body({{"t", "exception"}, {"exdt", std::string(12 * 1024, 'x')}});
  EXPECT_EQ(RawClient(port_).Status(PostText(exception)), 204);
  std::string tooLarge = Body({{"t", "exception"}, {"exdt", std::string(16 * 1024, 'x')}});
  EXPECT_EQ(RawClient(port_).Status(PostText(tooLarge)), 413);
  EXPECT_EQ(RawClient(port_).Status(PostText(tooLarge, "text/plain")), 413);
  // Many small headers: refused at 16 KiB of head, whatever their number.
  std::string many = "GET /healthz HTTP/1.1\r\nHost: x\r\n";
  for (int i = 0; i < 200'000; ++i) many += "a: b\r\n";
  RawClient flood(port_);
  flood.Send(many);  // the server may close before all is sent
  EXPECT_TRUE(flood.Receive().starts_with("HTTP/1.1 431 "));
  std::string body = Body({});
  EXPECT_EQ(RawClient(port_).Status("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
                                    "\r\nContent-Length: " + std::to_string(body.size() + 1) + "\r\n\r\n" + body),
            400);
  EXPECT_EQ(store_->Summarize({}).hits, 1);
  // Chunk extensions and a trailer share the head's 16 KiB; a trailer, which
  // nothing reads, is refused; codings other than chunked are not undone.
  auto chunked = [&body](const std::string& coding, const std::string& extension, const std::string& trailer) {
    return "POST / HTTP/1.1\r\nHost: x\r\nUser-Agent: " + std::string(kAgent64) + "\r\nTransfer-Encoding: " +
           coding + "\r\n\r\n" + ToHex(body.size()) + extension + "\r\n" + body + "\r\n0\r\n" + trailer + "\r\n";
  };
  std::string fields;
  while (fields.size() < 64 * 1024) fields += "X-Trailer: " + std::to_string(fields.size()) + "\r\n";
  std::string manyExtensions;
  for (int i = 0; i < 20; ++i) manyExtensions += ";e" + std::to_string(i) + "=" + std::string(1000, 'v');
  EXPECT_EQ(RawClient(port_).Status(chunked("chunked", "", "")), 204);
  EXPECT_EQ(RawClient(port_).Status(chunked("chunked", ";name=" + std::string(20 * 1024, 'v'), "")), 431);
  EXPECT_EQ(RawClient(port_).Status(chunked("chunked", manyExtensions, "")), 431);
  EXPECT_EQ(RawClient(port_).Status(chunked("chunked", "", fields)), 431);
  EXPECT_EQ(RawClient(port_).Status(chunked("chunked", "", "User-Agent: forged\r\n")), 400);
  EXPECT_EQ(RawClient(port_).Status(chunked("gzip, chunked", "", "")), 501);
  EXPECT_EQ(store_->Summarize({}).hits, 2);
  // An export is streamed in chunks, from a read thread, to its end.
  RawClient reader(port_);
  reader.Send("GET /export/hits.csv HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  std::string csv = reader.Receive();
  EXPECT_NE(csv.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
  EXPECT_NE(csv.find("\r\nreceived,made,"), std::string::npos);
  EXPECT_TRUE(csv.ends_with("\r\n0\r\n\r\n"));
}

// A download cut short (a cancelled browser download) leaves no reader
// behind: hits are still taken and the log can still be copied whole.
TEST_F(ServerTest, ACutExportHoldsNeitherIngestionNorTheCheckpoint) {
  Serve({});
  std::vector<HitRecord> hits;
  for (int i = 0; i < 20'000; ++i)
    hits.push_back(Hit(SessionId(i % 100), kClientA, "screenview", {{"lb", "Welcome"}}, 1'700'000'000'000 + i));
  store_->Insert(hits);
  {
    RawClient download(port_);
    download.Send("GET /export/hits.csv HTTP/1.1\r\nHost: x\r\n\r\n");
    char some[1000];
    ASSERT_GT(::recv(download.fd(), some, sizeof some, 0), 0);
  }
  // The export ends once a write fails; both readers are back then.
  { ReaderPool::Lease first = readers_->Acquire(), second = readers_->Acquire(); }
  RawClient installer(port_);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(installer.Status(PostText(Body({{"sid", SessionId(500 + i)}}))), 204);
  EXPECT_TRUE(SqliteLogCopiesWhole(db_.url().substr(7)));
  EXPECT_EQ(store_->Summarize({}).hits, 20'050);
}

TEST_F(ServerTest, SlowAndIdleClientsDoNotHoldValidPosts) {
  ServerLimits limits;
  limits.requestDeadline = std::chrono::milliseconds(1500);
  limits.idleTimeout = std::chrono::milliseconds(500);
  limits.connectionsPerAddress = 500;
  Serve(limits);
  // 150 connections that trickle a header line at a time, 150 that say nothing.
  std::vector<std::unique_ptr<RawClient>> slow, idle;
  for (int i = 0; i < 150; ++i) {
    slow.push_back(std::make_unique<RawClient>(port_));
    ASSERT_TRUE(slow.back()->Send("POST / HTTP/1.1\r\nHost: x\r\n"));
    idle.push_back(std::make_unique<RawClient>(port_));
  }
  std::atomic<bool> trickling{true};
  std::thread trickler([&] {
    while (trickling) {
      for (auto& client : slow) client->Send("X-Slow: 1\r\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the pace of the trickle
    }
  });
  // Valid posts on kept-alive connections, each answered well within the library's 3 s.
  RawClient keptAlive(port_);
  for (int i = 0; i < 3; ++i) {
    auto sent = Clock::now();
    EXPECT_EQ(keptAlive.Status(PostText(Body({{"sid", SessionId(i)}}))), 204);
    EXPECT_LT(Clock::now() - sent, std::chrono::seconds(1));
  }
  // The deadline ends the tricklers however busy they are; the idle ones go too.
  for (auto& client : slow) EXPECT_TRUE(client->ClosedByServer());
  for (auto& client : idle) EXPECT_TRUE(client->ClosedByServer());
  trickling = false;
  trickler.join();
  // A kept-alive connection left idle is closed too.
  EXPECT_TRUE(keptAlive.ClosedByServer());
  EXPECT_EQ(store_->Summarize({}).hits, 3);
}

TEST_F(ServerTest, TricklersDoNotHoldTheStop) {
  Serve({});  // a request deadline of 10 s
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<RawClient>(port_));
    ASSERT_TRUE(slow.back()->Send("GET /healthz HTTP/1.1\r\nHost: x\r\n"));
  }
  EXPECT_EQ(RawClient(port_).Status("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"), 200);
  EXPECT_TRUE(StopWithin(std::chrono::seconds(3)));
  for (auto& client : slow) EXPECT_TRUE(client->ClosedByServer());
}

TEST_F(ServerTest, ConnectionsAreCappedPerAddress) {
  ServerLimits limits;
  limits.connectionsPerAddress = 3;
  Serve(limits);
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawClient>(port_));
    EXPECT_EQ(held.back()->Status("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"), 200);
  }
  RawClient fourth(port_);
  EXPECT_TRUE(fourth.ClosedByServer());
  held.pop_back();  // frees a place, once the server has seen it go
  bool admitted = false;
  for (auto until = Clock::now() + std::chrono::seconds(5); !admitted && Clock::now() < until;) {
    admitted = RawClient(port_).Status("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n") == 200;
  }
  EXPECT_TRUE(admitted);
}

}  // namespace
}  // namespace collector
