<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>AppLocalizations</name>
    <message>
        <source>Access Code</source>
        <translation>رمز الوصول</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>تم رفض الوصول</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>الحساب</translation>
    </message>
    <message>
        <source>Account Usage</source>
        <translation>استخدام الحساب</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>نشط</translation>
    </message>
    <message>
        <source>Active until</source>
        <translation>نشط حتى</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>الإدارة</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>مسؤول</translation>
    </message>
    <message>
        <source>Admin Panel</source>
        <translation>لوحة الإدارة</translation>
    </message>
    <message>
        <source>Allow selected apps only</source>
        <translation>السماح للتطبيقات المحددة فقط</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>لديك حساب بالفعل؟</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>تعيين</translation>
    </message>
    <message>
        <source>Assigned by admin</source>
        <translation>تم التعيين بواسطة المسؤول</translation>
    </message>
    <message>
        <source>Assigned plan</source>
        <translation>خطة معيّنة</translation>
    </message>
    <message>
        <source>Assign Plan</source>
        <translation>تعيين خطة</translation>
    </message>
    <message>
        <source>Assign plan to</source>
        <translation>تعيين خطة للمستخدم</translation>
    </message>
    <message>
        <source>Attach</source>
        <translation>ربط</translation>
    </message>
    <message>
        <source>Attach User</source>
        <translation>ربط مستخدم</translation>
    </message>
    <message>
        <source>Audit</source>
        <translation>التدقيق</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>استعراض</translation>
    </message>
    <message>
        <source>Browse failed: </source>
        <translation>فشل الاستعراض: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Canceled At</source>
        <translation>تاريخ الإلغاء</translation>
    </message>
    <message>
        <source>Cert domain</source>
        <translation>نطاق الشهادة</translation>
    </message>
    <message>
        <source>Change Server</source>
        <translation>تغيير الخادم</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>الرمز</translation>
    </message>
    <message>
        <source>Code is required</source>
        <translation>الرمز مطلوب</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>تأكيد كلمة المرور</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>اتصال</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>جارٍ الاتصال</translation>
    </message>
    <message>
        <source>Connection Time</source>
        <translation>مدة الاتصال</translation>
    </message>
    <message>
        <source>Could not launch checkout URL</source>
        <translation>تعذّر فتح صفحة الدفع</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>الدولة</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>إنشاء</translation>
    </message>
    <message>
        <source>Create Account</source>
        <translation>إنشاء حساب</translation>
    </message>
    <message>
        <source>Create Device</source>
        <translation>إنشاء جهاز</translation>
    </message>
    <message>
        <source>Create Plan</source>
        <translation>إنشاء خطة</translation>
    </message>
    <message>
        <source>Create Server</source>
        <translation>إنشاء خادم</translation>
    </message>
    <message>
        <source>Create User</source>
        <translation>إنشاء مستخدم</translation>
    </message>
    <message>
        <source>Create your account to start managing your VPN access.</source>
        <translation>أنشئ حسابك لبدء إدارة وصولك إلى VPN.</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>العملة</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>الحالية</translation>
    </message>
    <message>
        <source>Current Device Usage</source>
        <translation>استخدام الجهاز الحالي</translation>
    </message>
    <message>
        <source>Current Plan</source>
        <translation>الخطة الحالية</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>الأجهزة</translation>
    </message>
    <message>
        <source>Devices Count</source>
        <translation>عدد الأجهزة</translation>
    </message>
    <message>
        <source>Device UID</source>
        <translation>معرّف الجهاز (UID)</translation>
    </message>
    <message>
        <source>Disallow selected apps</source>
        <translation>استثناء التطبيقات المحددة</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>Disconnecting</source>
        <translation>جارٍ قطع الاتصال</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>ليس لديك حساب؟</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>تنزيل</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>التنزيل</translation>
    </message>
    <message>
        <source>Download Bytes</source>
        <translation>بايتات التنزيل</translation>
    </message>
    <message>
        <source>Edit Device</source>
        <translation>تعديل الجهاز</translation>
    </message>
    <message>
        <source>Edit Plan</source>
        <translation>تعديل الخطة</translation>
    </message>
    <message>
        <source>Edit Server</source>
        <translation>تعديل الخادم</translation>
    </message>
    <message>
        <source>Email</source>
        <comment>field label</comment>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message>
        <source>Email</source>
        <comment>compact label</comment>
        <translation>البريد</translation>
    </message>
    <message>
        <source>Enable Notifications</source>
        <translation>تفعيل الإشعارات</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>التشفير</translation>
    </message>
    <message>
        <source>Ends At</source>
        <translation>تاريخ الانتهاء</translation>
    </message>
    <message>
        <source>Enter a valid email</source>
        <translation>أدخل بريدًا إلكترونيًا صالحًا</translation>
    </message>
    <message>
        <source>Enter code</source>
        <translation>أدخل الرمز</translation>
    </message>
    <message>
        <source>Enter the code given to you by the admin. You only need to do this once on this device.</source>
        <translation>أدخل الرمز الذي قدّمه لك المسؤول. تحتاج إلى ذلك مرة واحدة فقط على هذا الجهاز.</translation>
    </message>
    <message>
        <source>Enter your code</source>
        <translation>أدخل رمزك</translation>
    </message>
    <message>
        <source>Enter your email and we will send you a reset link or token.</source>
        <translation>أدخل بريدك الإلكتروني وسنرسل إليك رابطًا أو رمزًا لإعادة التعيين.</translation>
    </message>
    <message>
        <source>Enter your name</source>
        <translation>أدخل اسمك</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>الكيان</translation>
    </message>
    <message>
        <source>Executable path</source>
        <translation>مسار الملف التنفيذي</translation>
    </message>
    <message>
        <source>Failed to load data</source>
        <translation>فشل تحميل البيانات</translation>
    </message>
    <message>
        <source>Failed to load plans</source>
        <translation>فشل تحميل الخطط</translation>
    </message>
    <message>
        <source>Failed to open settings</source>
        <translation>فشل فتح الإعدادات</translation>
    </message>
    <message>
        <source>Failed to start VPN</source>
        <translation>فشل تشغيل VPN</translation>
    </message>
    <message>
        <source>Failed to stop VPN</source>
        <translation>فشل إيقاف VPN</translation>
    </message>
    <message>
        <source>Fingerprint</source>
        <translation>البصمة</translation>
    </message>
    <message>
        <source>Flag</source>
        <translation>العلم</translation>
    </message>
    <message>
        <source>Flow</source>
        <translation>التدفق</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>استعادة كلمة المرور</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>هل نسيت كلمة المرور؟</translation>
    </message>
    <message>
        <source>Free</source>
        <comment>payment kind</comment>
        <translation>مجاني</translation>
    </message>
    <message>
        <source>Free</source>
        <comment>price</comment>
        <translation>مجانًا</translation>
    </message>
    <message>
        <source>Free tier: limited monthly usage</source>
        <translation>الباقة المجانية: استخدام شهري محدود</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>الاسم الكامل</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>Get Premium</source>
        <translation>احصل على بريميوم</translation>
    </message>
    <message>
        <source>Go to Sign In</source>
        <translation>الانتقال إلى تسجيل الدخول</translation>
    </message>
    <message>
        <source>Guest mode</source>
        <translation>وضع الضيف</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>المضيف</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>غير نشط</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>الفترة</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>عنوان IP</translation>
    </message>
    <message>
        <source>Is Admin</source>
        <translation>صلاحيات المسؤول</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>المفتاح</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Last Seen At</source>
        <translation>آخر ظهور</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>لاحقًا</translation>
    </message>
    <message>
        <source>Loading Plans...</source>
        <translation>جارٍ تحميل الخطط...</translation>
    </message>
    <message>
        <source>LOCKED</source>
        <translation>مقفل</translation>
    </message>
    <message>
        <source>Logged in successfully</source>
        <translation>تم تسجيل الدخول بنجاح</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>تسجيل الدخول</translation>
    </message>
    <message>
        <source>Log In With Code</source>
        <translation>تسجيل الدخول بالرمز</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>تسجيل الخروج</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>Min 6 chars</source>
        <translation>6 أحرف على الأقل</translation>
    </message>
    <message>
        <source>NA</source>
        <translation>لا يوجد</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>New</source>
        <comment>create button</comment>
        <translation>جديد</translation>
    </message>
    <message>
        <source>New</source>
        <comment>new values</comment>
        <translation>القيمة الجديدة</translation>
    </message>
    <message>
        <source>No active plan</source>
        <translation>لا توجد خطة نشطة</translation>
    </message>
    <message>
        <source>No apps selected</source>
        <translation>لم يتم تحديد أي تطبيقات</translation>
    </message>
    <message>
        <source>No checkout url returned</source>
        <translation>لم يتم إرجاع رابط الدفع</translation>
    </message>
    <message>
        <source>No email available</source>
        <translation>لا يوجد بريد إلكتروني</translation>
    </message>
    <message>
        <source>No internet connection was detected. Please reconnect manually</source>
        <translation>لم يتم اكتشاف اتصال بالإنترنت. يرجى إعادة الاتصال يدويًا</translation>
    </message>
    <message>
        <source>No plan</source>
        <translation>بدون خطة</translation>
    </message>
    <message>
        <source>No servers</source>
        <translation>لا توجد خوادم</translation>
    </message>
    <message>
        <source>No subscription</source>
        <translation>لا يوجد اشتراك</translation>
    </message>
    <message>
        <source>No subscription data available</source>
        <translation>لا تتوفر بيانات عن الاشتراك</translation>
    </message>
    <message>
        <source>No subscription history available</source>
        <translation>لا يوجد سجل اشتراكات</translation>
    </message>
    <message>
        <source>Not authenticated</source>
        <translation>لم تتم المصادقة</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>غير متوفر</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>ملاحظات</translation>
    </message>
    <message>
        <source>No User</source>
        <translation>بدون مستخدم</translation>
    </message>
    <message>
        <source>No user data available</source>
        <translation>لا تتوفر بيانات المستخدم</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Old</source>
        <translation>القيمة السابقة</translation>
    </message>
    <message>
        <source>Only selected .exe files will use VPN.</source>
        <translation>ستستخدم ملفات exe المحددة فقط شبكة VPN.</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>مفتوح</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>فتح الإعدادات</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>مدفوع</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>كلمة المرور</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>كلمتا المرور غير متطابقتين</translation>
    </message>
    <message>
        <source>Payment type</source>
        <translation>نوع الدفع</translation>
    </message>
    <message>
        <source>Personal Information</source>
        <translation>المعلومات الشخصية</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>الخطة</translation>
    </message>
    <message>
        <source>Plans</source>
        <translation>الخطط</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>المنصة</translation>
    </message>
    <message>
        <source>Please enable notifications to receive VPN status updates</source>
        <translation>يرجى تفعيل الإشعارات لتلقي تحديثات حالة VPN</translation>
    </message>
    <message>
        <source>Please enter your code</source>
        <translation>يرجى إدخال رمزك</translation>
    </message>
    <message>
        <source>Please select a server first</source>
        <translation>يرجى اختيار خادم أولاً</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>يرجى الانتظار</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>المنفذ</translation>
    </message>
    <message>
        <source>Premium plan — unlimited usage</source>
        <translation>الخطة المميزة — استخدام غير محدود</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>السعر</translation>
    </message>
    <message>
        <source>Price cents</source>
        <translation>السعر بالسنت</translation>
    </message>
    <message>
        <source>Protocol type</source>
        <translation>نوع البروتوكول</translation>
    </message>
    <message>
        <source>Public key</source>
        <translation>المفتاح العام</translation>
    </message>
    <message>
        <source>Public</source>
        <translation>عام</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>تذكرني</translation>
    </message>
    <message>
        <source>Renewed At</source>
        <translation>تاريخ التجديد</translation>
    </message>
    <message>
        <source>Reset instructions have been sent to your email.</source>
        <translation>تم إرسال تعليمات إعادة التعيين إلى بريدك الإلكتروني.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>فشل الحفظ</translation>
    </message>
    <message>
        <source>Search plans</source>
        <translation>البحث عن الخطط</translation>
    </message>
    <message>
        <source>Search users</source>
        <translation>البحث عن المستخدمين</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>الأمان</translation>
    </message>
    <message>
        <source>Select Application</source>
        <translation>اختر تطبيقًا</translation>
    </message>
    <message>
        <source>Selected .exe files will bypass VPN.</source>
        <translation>ستتجاوز ملفات exe المحددة شبكة VPN.</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>إرسال</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>الخوادم</translation>
    </message>
    <message>
        <source>Traffic limit</source>
        <translation>حد البيانات</translation>
    </message>
    <message>
        <source>Traffic used</source>
        <translation>البيانات المستخدمة</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Settings saved. Reconnect VPN to apply changes.</source>
        <translation>تم حفظ الإعدادات. أعد الاتصال بـ VPN لتطبيق التغييرات.</translation>
    </message>
    <message>
        <source>Short id</source>
        <translation>المعرّف المختصر</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>تسجيل الدخول</translation>
    </message>
    <message>
        <source>Sign in with email and password or with your access code.</source>
        <translation>سجّل الدخول باستخدام البريد الإلكتروني وكلمة المرور أو باستخدام رمز الوصول.</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>التسجيل</translation>
    </message>
    <message>
        <source>Sni</source>
        <translation>SNI</translation>
    </message>
    <message>
        <source>SSH Bin</source>
        <translation>ملف SSH التنفيذي</translation>
    </message>
    <message>
        <source>SSH Config Path</source>
        <translation>مسار إعدادات SSH</translation>
    </message>
    <message>
        <source>SSH Key</source>
        <translation>مفتاح SSH</translation>
    </message>
    <message>
        <source>Unchanged (a key is stored)</source>
        <translation>بدون تغيير (يوجد مفتاح محفوظ)</translation>
    </message>
    <message>
        <source>SSH Timeout</source>
        <translation>مهلة SSH</translation>
    </message>
    <message>
        <source>SSH User</source>
        <translation>مستخدم SSH</translation>
    </message>
    <message>
        <source>Started At</source>
        <translation>تاريخ البدء</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Stripe price id</source>
        <translation>معرّف السعر في Stripe</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>اشترك</translation>
    </message>
    <message>
        <source>Subscription</source>
        <translation>الاشتراك</translation>
    </message>
    <message>
        <source>Subscription activated!</source>
        <translation>تم تفعيل الاشتراك!</translation>
    </message>
    <message>
        <source>Subscription Dates</source>
        <translation>تواريخ الاشتراك</translation>
    </message>
    <message>
        <source>Subscription History</source>
        <translation>سجل الاشتراكات</translation>
    </message>
    <message>
        <source>Total Traffic</source>
        <translation>إجمالي البيانات</translation>
    </message>
    <message>
        <source>Traffic Limit</source>
        <translation>حد البيانات</translation>
    </message>
    <message>
        <source>Traffic Used</source>
        <translation>البيانات المستخدمة</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>Unknown action</source>
        <translation>إجراء غير معروف</translation>
    </message>
    <message>
        <source>Unknown Plan</source>
        <translation>خطة غير معروفة</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>رفع</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>ترقية</translation>
    </message>
    <message>
        <source>Upgrade Plan</source>
        <translation>ترقية الخطة</translation>
    </message>
    <message>
        <source>Upgrade / Subscribe</source>
        <translation>ترقية / اشتراك</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>الرفع</translation>
    </message>
    <message>
        <source>Upload Bytes</source>
        <translation>بايتات الرفع</translation>
    </message>
    <message>
        <source>User</source>
        <translation>المستخدم</translation>
    </message>
    <message>
        <source>users</source>
        <translation>المستخدمون</translation>
    </message>
    <message>
        <source>uuid</source>
        <translation>UUID</translation>
    </message>
    <message>
        <source>VPN cannot start right now</source>
        <translation>لا يمكن تشغيل VPN الآن</translation>
    </message>
    <message>
        <source>Windows settings</source>
        <translation>إعدادات Windows</translation>
    </message>
    <message>
        <source>Windows settings load error:</source>
        <translation>خطأ في تحميل إعدادات Windows:</translation>
    </message>
    <message>
        <source>Xray Bin Path</source>
        <translation>مسار ملف Xray التنفيذي</translation>
    </message>
    <message>
        <source>Xray Client UUID</source>
        <translation>معرّف UUID لعميل Xray</translation>
    </message>
    <message>
        <source>Xray Email</source>
        <translation>بريد Xray الإلكتروني</translation>
    </message>
    <message>
        <source>Xray Stats Server</source>
        <translation>خادم إحصاءات Xray</translation>
    </message>
    <message>
        <source>You need to log in first to view or upgrade your subscription.</source>
        <translation>يجب تسجيل الدخول أولًا لعرض اشتراكك أو ترقيته.</translation>
    </message>
    <message>
        <source>Installed apps</source>
        <translation>التطبيقات المثبتة</translation>
    </message>
    <message>
        <source>No apps found</source>
        <translation>لم يتم العثور على تطبيقات</translation>
    </message>
    <message>
        <source>With no apps selected, every app uses VPN.</source>
        <translation>عند عدم تحديد أي تطبيق، تستخدم جميع التطبيقات شبكة VPN.</translation>
    </message>
    <message>
        <source>No programs in this folder</source>
        <translation>لا توجد برامج في هذا المجلد</translation>
    </message>
    <message>
        <source>Only selected apps will use VPN.</source>
        <translation>ستستخدم التطبيقات المحددة فقط شبكة VPN.</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>البحث في التطبيقات</translation>
    </message>
    <message>
        <source>Selected apps will bypass VPN.</source>
        <translation>ستتجاوز التطبيقات المحددة شبكة VPN.</translation>
    </message>
    <message>
        <source>Split tunneling</source>
        <translation>النفق المنقسم</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطأ في الاتصال</translation>
    </message>
    <message>
        <source>Loading server</source>
        <translation>جارٍ تحميل الخادم</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>جارٍ التحضير</translation>
    </message>
    <message>
        <source>Reconnect required</source>
        <translation>يلزم إعادة الاتصال</translation>
    </message>
    <message>
        <source>The VPN helper service is not running, so no tunnel can be set up. Start the helper service (see &quot;Helper service&quot; in the README) and try again.</source>
        <translation>خدمة المساعدة الخاصة بـ VPN لا تعمل، لذا لا يمكن إنشاء النفق. شغّل خدمة المساعدة (راجع قسم «Helper service» في README) ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>The VPN helper service refused to set up the tunnel.</source>
        <translation>رفضت خدمة المساعدة الخاصة بـ VPN إنشاء النفق.</translation>
    </message>
    <message>
        <source>The tunnel engine did not report running in time.</source>
        <translation>لم يُبلغ محرك النفق عن تشغيله في الوقت المحدد.</translation>
    </message>
    <message>
        <source>The tunnel engine could not be started.</source>
        <translation>تعذّر تشغيل محرك النفق.</translation>
    </message>
    <message>
        <source>This device has no VPN identity yet. Check the connection to the server and try again.</source>
        <translation>لا يملك هذا الجهاز هوية VPN بعد. تحقّق من الاتصال بالخادم ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>The server could not be asked whether this device may connect.</source>
        <translation>تعذّر سؤال الخادم عمّا إذا كان يمكن لهذا الجهاز الاتصال.</translation>
    </message>
    <message>
        <source>The VPN could not be stopped.</source>
        <translation>تعذّر إيقاف VPN.</translation>
    </message>
    <message>
        <source>The chosen server could not be loaded.</source>
        <translation>تعذّر تحميل الخادم المختار.</translation>
    </message>
    <message>
        <source>The connection failed.</source>
        <translation>فشل الاتصال.</translation>
    </message>
    <message>
        <source>The tunnel stopped unexpectedly.</source>
        <translation>توقف النفق بشكل غير متوقع.</translation>
    </message>
    <message>
        <source>The server list could not be loaded. Check your internet connection and try again.</source>
        <translation>تعذّر تحميل قائمة الخوادم. تحقّق من اتصالك بالإنترنت ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Loading servers</source>
        <translation>جارٍ تحميل الخوادم</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>غير متاح</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>تعطيل</translation>
    </message>
    <message>
        <source>Disable this account?</source>
        <translation>هل تريد تعطيل هذا الحساب؟</translation>
    </message>
    <message>
        <source>%1 will be signed out and cannot sign in until the account is made active again.</source>
        <translation>سيتم تسجيل خروج %1 ولن يتمكن من تسجيل الدخول حتى يُعاد تفعيل الحساب.</translation>
    </message>
    <message>
        <source>Your own account cannot be disabled.</source>
        <translation>لا يمكنك تعطيل حسابك الخاص.</translation>
    </message>
    <message>
        <source>Enter the price as an amount in the chosen currency, such as 9.99.</source>
        <translation>أدخل السعر كمبلغ بالعملة المختارة، مثل 9.99.</translation>
    </message>
    <message>
        <source>Traffic limit (bytes)</source>
        <translation>حد حركة البيانات (بالبايت)</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>يومي</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>أسبوعي</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>شهري</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>سنوي</translation>
    </message>
    <message>
        <source>One-time</source>
        <translation>لمرة واحدة</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>نعم</translation>
    </message>
    <message>
        <source>No</source>
        <translation>لا</translation>
    </message>
    <message>
        <source>No users yet.</source>
        <translation>لا يوجد مستخدمون بعد.</translation>
    </message>
    <message>
        <source>No plans yet.</source>
        <translation>لا توجد خطط بعد.</translation>
    </message>
    <message>
        <source>No devices yet.</source>
        <translation>لا توجد أجهزة بعد.</translation>
    </message>
    <message>
        <source>Nothing has been recorded yet.</source>
        <translation>لم يُسجَّل أي شيء بعد.</translation>
    </message>
    <message>
        <source>Nothing matches your search.</source>
        <translation>لا توجد نتائج مطابقة لبحثك.</translation>
    </message>
    <message>
        <source>Under maintenance</source>
        <translation>قيد الصيانة</translation>
    </message>
    <message>
        <source>%1 is a launcher script. Split tunnelling matches the program it starts: %2</source>
        <translation>%1 هو سكربت تشغيل. يطابق تقسيم النفق البرنامج الذي يشغّله: %2</translation>
    </message>
    <message>
        <source>Reconnecting</source>
        <translation>جارٍ إعادة الاتصال</translation>
    </message>
    <message>
        <source>Traffic blocked</source>
        <translation>حركة المرور محظورة</translation>
    </message>
    <message>
        <source>Reconnecting… Your traffic is blocked until the VPN is back.</source>
        <translation>جارٍ إعادة الاتصال… حركة مرورك محظورة حتى يعود VPN.</translation>
    </message>
    <message>
        <source>The VPN is not running, and your traffic is blocked until it is back. Reconnect, or disconnect to use the network without the VPN.</source>
        <translation>VPN لا يعمل، وحركة مرورك محظورة حتى يعود. أعد الاتصال، أو افصل الاتصال لاستخدام الشبكة دون VPN.</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>إعادة الاتصال</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>قطع الاتصال</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>الخادم</translation>
    </message>
    <message>
        <source>No server selected</source>
        <translation>لم يتم اختيار خادم</translation>
    </message>
    <message>
        <source>Show window</source>
        <translation>إظهار النافذة</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>إنهاء</translation>
    </message>
    <message>
        <source>Vesk VPN is still running</source>
        <translation>لا يزال Vesk VPN يعمل</translation>
    </message>
    <message>
        <source>The VPN stays connected. Use the tray icon to open the window or to quit.</source>
        <translation>يبقى VPN متصلًا. استخدم أيقونة شريط النظام لفتح النافذة أو للإنهاء.</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>تم الاتصال بـ %1</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>انقطع الاتصال</translation>
    </message>
    <message>
        <source>Reconnecting to %1</source>
        <translation>جارٍ إعادة الاتصال بـ %1</translation>
    </message>
    <message>
        <source>Reconnected to %1</source>
        <translation>أعيد الاتصال بـ %1</translation>
    </message>
    <message>
        <source>Could not connect</source>
        <translation>تعذّر الاتصال</translation>
    </message>
    <message>
        <source>General settings</source>
        <translation>الإعدادات العامة</translation>
    </message>
    <message>
        <source>Window and tray</source>
        <translation>النافذة وشريط النظام</translation>
    </message>
    <message>
        <source>Keep the VPN running in the tray when the window is closed</source>
        <translation>إبقاء VPN يعمل في شريط النظام عند إغلاق النافذة</translation>
    </message>
    <message>
        <source>This desktop shows no tray icons: closing the window ends the program.</source>
        <translation>سطح المكتب هذا لا يعرض أيقونات شريط النظام: إغلاق النافذة ينهي البرنامج.</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>الإشعارات</translation>
    </message>
    <message>
        <source>When the VPN connects</source>
        <translation>عند اتصال VPN</translation>
    </message>
    <message>
        <source>When the tunnel is lost or reconnects</source>
        <translation>عند انقطاع النفق أو إعادة اتصاله</translation>
    </message>
    <message>
        <source>When a connect fails</source>
        <translation>عند فشل الاتصال</translation>
    </message>
    <message>
        <source>Start-up</source>
        <translation>بدء التشغيل</translation>
    </message>
    <message>
        <source>Start Vesk VPN when I log in</source>
        <translation>تشغيل Vesk VPN عند تسجيل دخولي</translation>
    </message>
    <message>
        <source>Connect to the last server on start</source>
        <translation>الاتصال بآخر خادم عند التشغيل</translation>
    </message>
    <message>
        <source>Search servers</source>
        <translation>البحث في الخوادم</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>الترتيب حسب</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>زمن الاستجابة</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 م.ث</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>يتعذّر الوصول إليه</translation>
    </message>
    <message>
        <source>Latency is measured while disconnected</source>
        <translation>يُقاس زمن الاستجابة عند عدم الاتصال فقط</translation>
    </message>
    <message>
        <source>Add to favourites</source>
        <translation>إضافة إلى المفضلة</translation>
    </message>
    <message>
        <source>Remove from favourites</source>
        <translation>إزالة من المفضلة</translation>
    </message>
    <message>
        <source>No server matches the search</source>
        <translation>لا يوجد خادم يطابق البحث</translation>
    </message>
    <message>
        <source>This server needs a subscription: choose a plan to use it.</source>
        <translation>يحتاج هذا الخادم إلى اشتراك: اختر خطة لاستخدامه.</translation>
    </message>
    <message>
        <source>This server needs a subscription: sign in and choose a plan to use it.</source>
        <translation>يحتاج هذا الخادم إلى اشتراك: سجّل الدخول واختر خطة لاستخدامه.</translation>
    </message>
    <message>
        <source>%1 % of the traffic used</source>
        <translation>تم استخدام %1 % من حركة البيانات</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>التشخيص</translation>
    </message>
    <message>
        <source>Copy diagnostics</source>
        <translation>نسخ بيانات التشخيص</translation>
    </message>
    <message>
        <source>Diagnostics copied to the clipboard</source>
        <translation>تم نسخ بيانات التشخيص إلى الحافظة</translation>
    </message>
    <message>
        <source>Recent log</source>
        <translation>السجل الأخير</translation>
    </message>
    <message>
        <source>Helper service</source>
        <translation>الخدمة المساعدة</translation>
    </message>
    <message>
        <source>Reachable</source>
        <translation>متاحة</translation>
    </message>
    <message>
        <source>Not reachable</source>
        <translation>غير متاحة</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Link copied</source>
        <translation>تم نسخ الرابط</translation>
    </message>
    <message>
        <source>No web browser could be opened. Copy the payment link below and open it in your browser; this page notices the payment once it is made.</source>
        <translation>تعذّر فتح متصفح الويب. انسخ رابط الدفع أدناه وافتحه في متصفحك؛ ستلاحظ هذه الصفحة الدفع بمجرد إتمامه.</translation>
    </message>
    <message>
        <source>Change plan</source>
        <translation>تغيير الخطة</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>غير محدود</translation>
    </message>
    <message>
        <source>Showing the servers saved from the last visit; they can still be picked.</source>
        <translation>تُعرض الخوادم المحفوظة من الزيارة السابقة؛ لا يزال بالإمكان اختيارها.</translation>
    </message>
    <message>
        <source>Add the program it starts</source>
        <translation>أضف البرنامج الذي يشغّله</translation>
    </message>
    <message>
        <source>%1 is a launcher script, which split tunnelling cannot match. Choose the program it starts instead.</source>
        <translation>%1 هو سكربت تشغيل لا يمكن لتقسيم النفق مطابقته. اختر البرنامج الذي يشغّله بدلاً منه.</translation>
    </message>
</context>
<context>
    <name>FailureWords</name>
    <message>
        <source>Wrong e-mail or password.</source>
        <translation>البريد الإلكتروني أو كلمة المرور غير صحيحة.</translation>
    </message>
    <message>
        <source>This access code is not valid.</source>
        <translation>رمز الوصول هذا غير صالح.</translation>
    </message>
    <message>
        <source>An account with this e-mail already exists.</source>
        <translation>يوجد حساب بهذا البريد الإلكتروني بالفعل.</translation>
    </message>
    <message>
        <source>Enter a valid e-mail address.</source>
        <translation>أدخل عنوان بريد إلكتروني صالحًا.</translation>
    </message>
    <message>
        <source>The password must be at least 8 characters long.</source>
        <translation>يجب أن تتكون كلمة المرور من 8 أحرف على الأقل.</translation>
    </message>
    <message>
        <source>Enter your name.</source>
        <translation>أدخل اسمك.</translation>
    </message>
    <message>
        <source>This device is registered to another account.</source>
        <translation>هذا الجهاز مسجل لحساب آخر.</translation>
    </message>
    <message>
        <source>The free plan needs no payment.</source>
        <translation>الخطة المجانية لا تحتاج إلى دفع.</translation>
    </message>
    <message>
        <source>This plan cannot be bought at the moment.</source>
        <translation>لا يمكن شراء هذه الخطة في الوقت الحالي.</translation>
    </message>
    <message>
        <source>Your account may not do this.</source>
        <translation>لا يُسمح لحسابك بهذا الإجراء.</translation>
    </message>
    <message>
        <source>The sign-in details were not accepted. Check them and try again.</source>
        <translation>لم تُقبل بيانات تسجيل الدخول. تحقّق منها وحاول مرة أخرى.</translation>
    </message>
    <message numerus="yes">
        <source>Too many attempts. Try again in %n second(s).</source>
        <translation>
            <numerusform>محاولات كثيرة جدًا. حاول مرة أخرى بعد %n ثانية.</numerusform>
            <numerusform>محاولات كثيرة جدًا. حاول مرة أخرى بعد ثانية واحدة.</numerusform>
            <numerusform>محاولات كثيرة جدًا. حاول مرة أخرى بعد ثانيتين.</numerusform>
            <numerusform>محاولات كثيرة جدًا. حاول مرة أخرى بعد %n ثوانٍ.</numerusform>
            <numerusform>محاولات كثيرة جدًا. حاول مرة أخرى بعد %n ثانية.</numerusform>
            <numerusform>محاولات كثيرة جدًا. حاول مرة أخرى بعد %n ثانية.</numerusform>
        </translation>
    </message>
    <message>
        <source>Too many attempts. Wait a moment and try again.</source>
        <translation>محاولات كثيرة جدًا. انتظر قليلًا ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>This account has been disabled. Contact support for help.</source>
        <translation>تم تعطيل هذا الحساب. تواصل مع الدعم للمساعدة.</translation>
    </message>
    <message>
        <source>Your session has ended. Please sign in again.</source>
        <translation>انتهت جلستك. يرجى تسجيل الدخول مرة أخرى.</translation>
    </message>
    <message>
        <source>Can&apos;t reach the Vesk service. Your internet may be fine; try again shortly.</source>
        <translation>تعذّر الوصول إلى خدمة Vesk. قد يكون اتصالك بالإنترنت سليمًا؛ حاول مرة أخرى بعد قليل.</translation>
    </message>
    <message>
        <source>The Vesk service did not answer in time. Try again shortly.</source>
        <translation>لم تستجب خدمة Vesk في الوقت المناسب. حاول مرة أخرى بعد قليل.</translation>
    </message>
    <message>
        <source>The Vesk service ran into a problem. Try again later.</source>
        <translation>واجهت خدمة Vesk مشكلة. حاول مرة أخرى لاحقًا.</translation>
    </message>
    <message>
        <source>The Vesk service sent an answer this app cannot read. Try again later.</source>
        <translation>أرسلت خدمة Vesk ردًا لا يستطيع هذا التطبيق قراءته. حاول مرة أخرى لاحقًا.</translation>
    </message>
    <message>
        <source>The Vesk service did not accept this request.</source>
        <translation>لم تقبل خدمة Vesk هذا الطلب.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>حدث خطأ ما. يرجى المحاولة مرة أخرى.</translation>
    </message>
</context>
<context>
    <name>SubscriptionScreen</name>
    <message>
        <source>The payment page address is not safe to open.</source>
        <translation>عنوان صفحة الدفع غير آمن للفتح.</translation>
    </message>
</context>
</TS>
