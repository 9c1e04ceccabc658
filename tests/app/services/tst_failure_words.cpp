/*
 * Checks how a caught failure becomes a kind and then a sentence the user may read. The first test
 * takes the whole path: a client call meets a scripted server, its exception goes to
 * describeFailure, and the resulting FailureDescription is asked for its words. The other two fill
 * in a FailureDescription by hand and ask for its words in several languages, which isolates the
 * wording from the sorting. The current language belongs to the catalogue shared by all slots, so
 * it is put back to English after each run. Throughout, the technical text is kept apart from what
 * is shown.
 */
#include <stdexcept>

#include <QTest>

#include "app/providers/api_provider.h"
#include "app/services/api_service.h"
#include "app/services/auth_service.h"
#include "app/services/failure_words.h"
#include "tests/app/l10n/catalogue_fixture.h"
#include "tests/app/services/backend_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/raw_failure_text.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendFixture;
using testing::CatalogueFixture;
using testing::kRawFailureText;
using testing::TestHttpServer;

// Lets FailureKind be used as a column type in the tables. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(vesk::FailureKind)

namespace {

// The order is fixed: the wording table lists its sentences in the same order, and the test pairs
// them by index.
const QStringList kLanguages{"en", "ru", "fa", "ar"};

// Hands back the exception itself, not its text, because describeFailure sorts by what was thrown.
// A task that completes gives a null pointer, and its result is dropped.
template <typename T>
std::exception_ptr failureOf(QCoro::Task<T> task) {
    // A QCoro task cannot be copied, so it is moved into the wait. An exception from the coroutine
    // comes out of awaitTask.
    try {
        awaitTask(std::move(task));
    } catch (...) {
        // The pointer keeps the exception alive after this handler has ended.
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace

// The slots share one catalogue and otherwise build what they need for each row.
class TestFailureWords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every table row as well as after every plain slot. It matters for
    // sortsRealFailures, which compares English sentences without choosing a language.
    void cleanup() { catalogue_.switchTo("en"); }

    void sortsRealFailures_data();
    void sortsRealFailures();
    void wordsOfEveryKindInEveryLanguage_data();
    void wordsOfEveryKindInEveryLanguage();
    void backendMessages_data();
    void backendMessages();

private:
    CatalogueFixture catalogue_;
};

// The call column names the client call to make or the condition to set up. Status 0 marks rows in
// which no scripted answer is meant to be received.
void TestFailureWords::sortsRealFailures_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("words");

    // Shared by two rows: a refused connection and a 502 from a proxy look the same to the user.
    const QString unreachable =
        "Can't reach the Vesk service. Your internet may be fine; try again shortly.";
    const QString unreadable =
        "The Vesk service sent an answer this app cannot read. Try again later.";
    // The sentence shown is the app's own, found through the known backend message, and not the
    // message itself.
    QTest::newRow("wrong password")
        << "signin" << 401 << QByteArray(R"({"message":"Invalid email or password."})")
        << FailureKind::InvalidCredentials << "Wrong e-mail or password.";
    // Same kind as a wrong password but a different sentence: within one kind, a recognised
    // message decides the words.
    QTest::newRow("wrong code") << "code" << 401 << QByteArray(R"({"message":"Invalid code."})")
                                << FailureKind::InvalidCredentials
                                << "This access code is not valid.";
    // With no message to recognise, the general sentence of the kind is used.
    QTest::newRow("sign-in refused without a message")
        << "signin" << 401 << QByteArray("{}") << FailureKind::InvalidCredentials
        << "The sign-in details were not accepted. Check them and try again.";
    // The wait is given only inside the message. The 30 has to be read out of that text to appear
    // in "Try again in 30 seconds."
    QTest::newRow("throttled")
        << "signin" << 429
        << QByteArray(R"({"message":"Too many sign-in attempts. Please try again in 30 seconds."})")
        << FailureKind::Throttled << "Too many attempts. Try again in 30 seconds.";
    QTest::newRow("disabled") << "signin" << 403
                              << QByteArray(R"({"message":"This account has been disabled."})")
                              << FailureKind::AccountDisabled
                              << "This account has been disabled. Contact support for help.";
    // The same status 401 meant wrong credentials for the sign-in calls. Here it comes from a call
    // made with a session, so it means that the session is over.
    QTest::newRow("session refused")
        << "me" << 401 << QByteArray(R"({"message":"Unauthenticated."})")
        << FailureKind::SessionEnded << "Your session has ended. Please sign in again.";
    QTest::newRow("nobody signed in")
        << "authorizedGet" << 0 << QByteArray() << FailureKind::SessionEnded
        << "Your session has ended. Please sign in again.";
    QTest::newRow("backend down") << "unreachable" << 0 << QByteArray() << FailureKind::Unreachable
                                  << unreachable;
    // The body would be a valid empty list, so it is the delay alone that makes this call fail.
    QTest::newRow("backend hangs") << "hang" << 200 << QByteArray("[]") << FailureKind::TimedOut
                                   << "The Vesk service did not answer in time. Try again shortly.";
    // 502 comes from something in front of the backend and counts as unreachable, while the 500 in
    // the next row is an answer from the backend and counts as a server error.
    QTest::newRow("proxy answers for a stopped backend")
        << "plans" << 502 << QByteArray("<html>Bad Gateway</html>") << FailureKind::Unreachable
        << unreachable;
    QTest::newRow("backend fails")
        << "plans" << 500 << QByteArray(R"({"message":"Server Error"})") << FailureKind::ServerError
        << "The Vesk service ran into a problem. Try again later.";
    // The three rows from here fail at successive depths: text that is not JSON, JSON that is an
    // object where a list is wanted, and an object whose id is text where a number is wanted. All
    // have status 200 and end in the same sentence.
    QTest::newRow("not JSON") << "plans" << 200 << QByteArray("<html></html>")
                              << FailureKind::UnexpectedAnswer << unreadable;
    QTest::newRow("wrong shape") << "plans" << 200 << QByteArray(R"({"list":[]})")
                                 << FailureKind::UnexpectedAnswer << unreadable;
    QTest::newRow("record of the wrong type") << "user" << 200 << QByteArray(R"({"id":"seven"})")
                                              << FailureKind::UnexpectedAnswer << unreadable;
    // A message without a known translation may be shown as it stands, since the language is
    // English.
    QTest::newRow("refused with words for users")
        << "plans" << 409
        << QByteArray(R"({"message":"The plan is held by 3 users; move them first."})")
        << FailureKind::Refused << "The plan is held by 3 users; move them first.";
    // An exception that does not come from the client's services falls back to the general kind,
    // and its text must not reach the user.
    QTest::newRow("anything else") << "plain" << 0 << QByteArray() << FailureKind::Generic
                                   << "Something went wrong. Please try again.";
}

// Failures raised by the real clients against a real server, sorted and put in words; the log
// keeps the technical text.
void TestFailureWords::sortsRealFailures() {
    QFETCH(QString, call);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(FailureKind, kind);
    QFETCH(QString, words);

    BackendFixture fixture;
    // The content type follows the body: one that starts with '<' is sent as HTML, like a proxy's
    // error page. The hang row holds its answer back for two seconds.
    const TestHttpServer::Reply reply{
        status, body.toStdString(), body.startsWith('<') ? "text/html" : "application/json",
        call == u"hang" ? std::chrono::milliseconds(2000) : std::chrono::milliseconds(0)};
    // The same reply is set on every path in use, so the row's call alone decides which of them is
    // asked.
    for (const char* path : {"/api/login", "/api/login_by_code"})
        fixture.server.on("POST", path, reply);
    for (const char* path : {"/api/me", "/api/plans"})
        fixture.server.on("GET", path, reply);
    // The missing session is what makes the authorizedGet row fail.
    if (call != u"authorizedGet")
        fixture.storeSession(900);
    // The address is changed in this local environment, before the services below are built from
    // it.
    AppEnvironment environment = fixture.environment();
    if (call == u"unreachable") {
        // Nothing listens on the discard port of this machine.
        environment.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:9"));
    }
    // 300 ms is well below the 2000 ms delay of the reply, so the transfer is given up long before
    // the answer comes.
    if (call == u"hang")
        fixture.network.setTransferTimeout(300);

    const AuthService auth(environment);
    const ApiService api(environment);
    std::exception_ptr error;
    // The plans, unreachable and hang rows share the last branch: all three fetch the plans and
    // differ in the server's behaviour alone. The plain row makes no call and supplies an
    // exception directly.
    if (call == u"signin")
        error = failureOf(auth.signin("a@x.io", "pw", "device-1"));
    else if (call == u"code")
        error = failureOf(auth.loginByCode("CODE", "device-1"));
    else if (call == u"me")
        error = failureOf(api.fetchUser());
    else if (call == u"user")
        error = failureOf(ApiProvider(environment).fetchUser());
    else if (call == u"authorizedGet")
        error = failureOf(auth.authorizedGet());
    else if (call == u"plain")
        error = std::make_exception_ptr(std::runtime_error("bad_alloc at 0x1f"));
    else
        error = failureOf(api.fetchPlans());
    // A null pointer means that the call succeeded, and then there is nothing to describe.
    QVERIFY(error);

    const FailureDescription description = describeFailure(error);
    QCOMPARE(description.kind, kind);
    QCOMPARE(description.words(), words);
    // Has to come before the next check: every string contains the empty one, so a missing
    // technical text would look like a leaked one.
    QVERIFY(!description.technicalText.isEmpty());
    // In the 409 row the words are the backend's own sentence, so the technical text must differ
    // from that sentence for this to hold.
    QVERIFY(!description.words().contains(description.technicalText));
}

// Each row needs exactly one sentence per language, four in all, in the order of kLanguages.
void TestFailureWords::wordsOfEveryKindInEveryLanguage_data() {
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<int>("waitSeconds");    // 0: none
    QTest::addColumn<QStringList>("words");  // en, ru, fa, ar

    // The zero-width non-joiner separates letters inside Persian words and cannot be seen in an
    // editor. Joining it in by name keeps it visible here, and a sentence without it would not
    // compare equal.
    const QChar zwnj(0x200C);
    QTest::newRow("invalid credentials")
        << FailureKind::InvalidCredentials << 0
        << QStringList{"The sign-in details were not accepted. Check them and try again.",
                       "Данные для входа не приняты. Проверьте их и попробуйте снова.",
                       "اطلاعات ورود پذیرفته نشد. آن" + QString(zwnj) +
                           "ها را بررسی کنید و دوباره تلاش کنید.",
                       "لم تُقبل بيانات تسجيل الدخول. تحقّق منها وحاول مرة أخرى."};
    // The waits 1, 3 and 30 bring out the plural forms. Russian uses three different endings for
    // them, and Arabic has a wording without a digit for 1, a plural for 3 and a singular noun for
    // 30.
    QTest::newRow("throttled, one second")
        << FailureKind::Throttled << 1
        << QStringList{"Too many attempts. Try again in 1 second.",
                       "Слишком много попыток. Повторите через 1 секунду.",
                       "تلاش" + QString(zwnj) + "های بیش از حد. 1 ثانیه دیگر دوباره تلاش کنید.",
                       "محاولات كثيرة جدًا. حاول مرة أخرى بعد ثانية واحدة."};
    // English already has its plural here, while Persian keeps the same noun for all three waits
    // and changes the number alone.
    QTest::newRow("throttled, three seconds")
        << FailureKind::Throttled << 3
        << QStringList{"Too many attempts. Try again in 3 seconds.",
                       "Слишком много попыток. Повторите через 3 секунды.",
                       "تلاش" + QString(zwnj) + "های بیش از حد. 3 ثانیه دیگر دوباره تلاش کنید.",
                       "محاولات كثيرة جدًا. حاول مرة أخرى بعد 3 ثوانٍ."};
    QTest::newRow("throttled, thirty seconds")
        << FailureKind::Throttled << 30
        << QStringList{"Too many attempts. Try again in 30 seconds.",
                       "Слишком много попыток. Повторите через 30 секунд.",
                       "تلاش" + QString(zwnj) + "های بیش از حد. 30 ثانیه دیگر دوباره تلاش کنید.",
                       "محاولات كثيرة جدًا. حاول مرة أخرى بعد 30 ثانية."};
    // Without a wait the sentence is a different one, so no "0 seconds" can appear.
    QTest::newRow("throttled, no wait given")
        << FailureKind::Throttled << 0
        << QStringList{"Too many attempts. Wait a moment and try again.",
                       "Слишком много попыток. Подождите немного и попробуйте снова.",
                       "تلاش" + QString(zwnj) + "های بیش از حد. کمی صبر کنید و دوباره تلاش کنید.",
                       "محاولات كثيرة جدًا. انتظر قليلًا ثم حاول مرة أخرى."};
    QTest::newRow("disabled") << FailureKind::AccountDisabled << 0
                              << QStringList{
                                     "This account has been disabled. Contact support for help.",
                                     "Эта учётная запись отключена. Обратитесь в службу поддержки.",
                                     "این حساب غیرفعال شده است. برای کمک با پشتیبانی تماس بگیرید.",
                                     "تم تعطيل هذا الحساب. تواصل مع الدعم للمساعدة."};
    QTest::newRow("session ended")
        << FailureKind::SessionEnded << 0
        << QStringList{"Your session has ended. Please sign in again.",
                       "Ваш сеанс завершён. Войдите снова.",
                       "نشست شما به پایان رسیده است. لطفاً دوباره وارد شوید.",
                       "انتهت جلستك. يرجى تسجيل الدخول مرة أخرى."};
    QTest::newRow("unreachable")
        << FailureKind::Unreachable << 0
        << QStringList{
               "Can't reach the Vesk service. Your internet may be fine; try again "
               "shortly.",
               "Не удаётся связаться со службой Vesk. Возможно, с интернетом всё в "
               "порядке; повторите попытку чуть позже.",
               "دسترسی به سرویس Vesk ممکن نیست. شاید اینترنت شما مشکلی نداشته باشد؛ کمی "
               "بعد دوباره تلاش کنید.",
               "تعذّر الوصول إلى خدمة Vesk. قد يكون اتصالك بالإنترنت سليمًا؛ حاول مرة "
               "أخرى بعد قليل."};
    QTest::newRow("timed out")
        << FailureKind::TimedOut << 0
        << QStringList{
               "The Vesk service did not answer in time. Try again shortly.",
               "Служба Vesk не ответила вовремя. Повторите попытку чуть позже.",
               "سرویس Vesk به" + QString(zwnj) + "موقع پاسخ نداد. کمی بعد دوباره تلاش کنید.",
               "لم تستجب خدمة Vesk في الوقت المناسب. حاول مرة أخرى بعد قليل."};
    QTest::newRow("server error") << FailureKind::ServerError << 0
                                  << QStringList{
                                         "The Vesk service ran into a problem. Try again later.",
                                         "В службе Vesk произошла ошибка. Повторите попытку позже.",
                                         "سرویس Vesk با مشکلی روبه" + QString(zwnj) +
                                             "رو شد. بعداً دوباره تلاش کنید.",
                                         "واجهت خدمة Vesk مشكلة. حاول مرة أخرى لاحقًا."};
    QTest::newRow("unexpected answer")
        << FailureKind::UnexpectedAnswer << 0
        << QStringList{"The Vesk service sent an answer this app cannot read. Try again later.",
                       "Служба Vesk прислала ответ, который это приложение не может прочитать. "
                       "Повторите попытку позже.",
                       "سرویس Vesk پاسخی فرستاد که این برنامه نمی" + QString(zwnj) +
                           "تواند بخواند. بعداً دوباره تلاش کنید.",
                       "أرسلت خدمة Vesk ردًا لا يستطيع هذا التطبيق قراءته. حاول مرة أخرى "
                       "لاحقًا."};
    // No backend message is set in this table, so this is the sentence used when a refusal comes
    // without one that can be shown.
    QTest::newRow("refused") << FailureKind::Refused << 0
                             << QStringList{"The Vesk service did not accept this request.",
                                            "Служба Vesk не приняла этот запрос.",
                                            "سرویس Vesk این درخواست را نپذیرفت.",
                                            "لم تقبل خدمة Vesk هذا الطلب."};
    QTest::newRow("generic") << FailureKind::Generic << 0
                             << QStringList{"Something went wrong. Please try again.",
                                            "Что-то пошло не так. Попробуйте ещё раз.",
                                            "مشکلی پیش آمد. لطفاً دوباره تلاش کنید.",
                                            "حدث خطأ ما. يرجى المحاولة مرة أخرى."};
}

// Asks one description for its words in all four languages, which shows that the sentence is
// formed at each call from the current language and is not kept from the first.
void TestFailureWords::wordsOfEveryKindInEveryLanguage() {
    QFETCH(FailureKind, kind);
    QFETCH(int, waitSeconds);
    QFETCH(QStringList, words);

    FailureDescription description;
    description.kind = kind;
    // 0 leaves the field as it was constructed, which stands for a wait that is not known.
    if (waitSeconds)
        description.waitSeconds = waitSeconds;
    // Gives the description a raw text with an exception prefix and a JSON body, the sort of thing
    // that must stay out of the sentence.
    description.technicalText = QStringLiteral("Exception: Request failed: {\"message\":\"x\"}");
    for (int i = 0; i < kLanguages.size(); ++i) {
        // The switch comes before words(), which uses the language in force at that moment.
        catalogue_.switchTo(kLanguages[i]);
        const QString shown = description.words();
        QCOMPARE(shown, words[i]);
        // Checked in addition to the exact comparison, so that raw text copied into the expected
        // sentences would be caught too.
        QVERIFY2(!shown.contains(kRawFailureText), qPrintable(shown));
    }
}

// The rows settle when a backend message may be shown: as it stands, in a translation, or replaced
// by the general sentence of its kind.
void TestFailureWords::backendMessages_data() {
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("words");

    // Used in two languages below, so that the language is the one thing that differs between
    // those rows.
    const QString held = QStringLiteral("The plan is held by 3 users; move them first.");
    QTest::newRow("a message for users, in English")
        << FailureKind::Refused << held << "en" << held;
    // The message has no translation. An English sentence in a Russian interface is avoided by
    // falling back to the general words for a refusal.
    QTest::newRow("the same in Russian: the words of its kind")
        << FailureKind::Refused << held << "ru"
        << "Служба Vesk не приняла этот запрос.";
    // A recognised message does have a translation, and it says more than the general sentence
    // would.
    QTest::newRow("a known message in Russian")
        << FailureKind::Refused << "The email has already been taken."
        << "ru"
        << "Учётная запись с этим адресом электронной почты уже существует.";
    // Recognition also works for another kind and another language, here with the message of a
    // failed password sign-in.
    QTest::newRow("a known message in Persian")
        << FailureKind::InvalidCredentials << "Invalid email or password."
        << "fa"
        << "ایمیل یا رمز عبور نادرست است.";
    // English alone is not enough: a message with a web address in it is held back.
    QTest::newRow("a message holding an address")
        << FailureKind::Refused << "See https://status.example.com"
        << "en"
        << "The Vesk service did not accept this request.";
    // The message is itself a JSON document, which means nothing to a user, so the general
    // sentence replaces it.
    QTest::newRow("a message holding a document")
        << FailureKind::Refused << R"({"errors":{"interval":["bad"]}})"
        << "en"
        << "The Vesk service did not accept this request.";
    // This text has neither an address nor JSON in it. It is the kind that keeps it from the user,
    // because a server error describes the backend's internals.
    QTest::newRow("a server failure keeps its message to the log")
        << FailureKind::ServerError << "SQLSTATE[08006] connection lost"
        << "en"
        << "The Vesk service ran into a problem. Try again later.";
}

void TestFailureWords::backendMessages() {
    QFETCH(FailureKind, kind);
    QFETCH(QString, message);
    QFETCH(QString, language);
    QFETCH(QString, words);

    // The language must be set before words() is called. cleanup returns it to English after the
    // row.
    catalogue_.switchTo(language);
    FailureDescription description;
    description.kind = kind;
    // Set directly, without a server or an exception, so that the outcome depends on the kind, the
    // message and the language alone.
    description.backendMessage = message;
    QCOMPARE(description.words(), words);
}

// Creates a GUI application object when the build links Qt Gui, so a Qt platform plugin has to be
// available where the test runs.
QTEST_MAIN(TestFailureWords)
#include "tst_failure_words.moc"
