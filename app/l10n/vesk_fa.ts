<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>AppLocalizations</name>
    <message>
        <source>Access Code</source>
        <translation>کد دسترسی</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>دسترسی مجاز نیست</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>حساب کاربری</translation>
    </message>
    <message>
        <source>Account Usage</source>
        <translation>مصرف حساب</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>فعال</translation>
    </message>
    <message>
        <source>Active until</source>
        <translation>فعال تا</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>مدیریت</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>مدیر سیستم</translation>
    </message>
    <message>
        <source>Admin Panel</source>
        <translation>پنل مدیریت</translation>
    </message>
    <message>
        <source>Allow selected apps only</source>
        <translation>فقط برنامه‌های انتخاب‌شده مجاز باشند</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>حساب کاربری دارید؟</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>تخصیص</translation>
    </message>
    <message>
        <source>Assigned by admin</source>
        <translation>اختصاص‌یافته توسط مدیر</translation>
    </message>
    <message>
        <source>Assigned plan</source>
        <translation>طرح اختصاص‌یافته</translation>
    </message>
    <message>
        <source>Assign Plan</source>
        <translation>تخصیص طرح</translation>
    </message>
    <message>
        <source>Assign plan to</source>
        <translation>تخصیص طرح به</translation>
    </message>
    <message>
        <source>Attach</source>
        <translation>پیوند دادن</translation>
    </message>
    <message>
        <source>Attach User</source>
        <translation>پیوند دادن کاربر</translation>
    </message>
    <message>
        <source>Audit</source>
        <translation>ممیزی</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>مرور</translation>
    </message>
    <message>
        <source>Browse failed: </source>
        <translation>انتخاب فایل ناموفق بود: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Canceled At</source>
        <translation>تاریخ لغو</translation>
    </message>
    <message>
        <source>Cert domain</source>
        <translation>دامنه گواهی</translation>
    </message>
    <message>
        <source>Change Server</source>
        <translation>تغییر سرور</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>کد</translation>
    </message>
    <message>
        <source>Code is required</source>
        <translation>وارد کردن کد الزامی است</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>تکرار رمز عبور</translation>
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
        <translation>در حال اتصال</translation>
    </message>
    <message>
        <source>Connection Time</source>
        <translation>مدت اتصال</translation>
    </message>
    <message>
        <source>Could not launch checkout URL</source>
        <translation>باز کردن صفحه پرداخت ممکن نشد</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>کشور</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>ایجاد</translation>
    </message>
    <message>
        <source>Create Account</source>
        <translation>ایجاد حساب کاربری</translation>
    </message>
    <message>
        <source>Create Device</source>
        <translation>ایجاد دستگاه</translation>
    </message>
    <message>
        <source>Create Plan</source>
        <translation>ایجاد طرح</translation>
    </message>
    <message>
        <source>Create Server</source>
        <translation>ایجاد سرور</translation>
    </message>
    <message>
        <source>Create User</source>
        <translation>ایجاد کاربر</translation>
    </message>
    <message>
        <source>Create your account to start managing your VPN access.</source>
        <translation>برای مدیریت دسترسی خود به VPN، یک حساب کاربری بسازید.</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>واحد پول</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>فعلی</translation>
    </message>
    <message>
        <source>Current Device Usage</source>
        <translation>مصرف این دستگاه</translation>
    </message>
    <message>
        <source>Current Plan</source>
        <translation>طرح فعلی</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>دستگاه‌ها</translation>
    </message>
    <message>
        <source>Devices Count</source>
        <translation>تعداد دستگاه‌ها</translation>
    </message>
    <message>
        <source>Device UID</source>
        <translation>شناسه دستگاه (UID)</translation>
    </message>
    <message>
        <source>Disallow selected apps</source>
        <translation>مستثنی کردن برنامه‌های انتخاب‌شده</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>قطع شده</translation>
    </message>
    <message>
        <source>Disconnecting</source>
        <translation>در حال قطع اتصال</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>حساب کاربری ندارید؟</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>دریافت</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>دانلود</translation>
    </message>
    <message>
        <source>Download Bytes</source>
        <translation>بایت‌های دانلود</translation>
    </message>
    <message>
        <source>Edit Device</source>
        <translation>ویرایش دستگاه</translation>
    </message>
    <message>
        <source>Edit Plan</source>
        <translation>ویرایش طرح</translation>
    </message>
    <message>
        <source>Edit Server</source>
        <translation>ویرایش سرور</translation>
    </message>
    <message>
        <source>Email</source>
        <comment>field label</comment>
        <translation>ایمیل</translation>
    </message>
    <message>
        <source>Email</source>
        <comment>compact label</comment>
        <translation>ایمیل</translation>
    </message>
    <message>
        <source>Enable Notifications</source>
        <translation>فعال‌سازی اعلان‌ها</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>رمزگذاری</translation>
    </message>
    <message>
        <source>Ends At</source>
        <translation>تاریخ پایان</translation>
    </message>
    <message>
        <source>Enter a valid email</source>
        <translation>یک ایمیل معتبر وارد کنید</translation>
    </message>
    <message>
        <source>Enter code</source>
        <translation>کد را وارد کنید</translation>
    </message>
    <message>
        <source>Enter the code given to you by the admin. You only need to do this once on this device.</source>
        <translation>کدی را که مدیر به شما داده است وارد کنید. این کار فقط یک بار در این دستگاه لازم است.</translation>
    </message>
    <message>
        <source>Enter your code</source>
        <translation>کد خود را وارد کنید</translation>
    </message>
    <message>
        <source>Enter your email and we will send you a reset link or token.</source>
        <translation>ایمیل خود را وارد کنید تا پیوند یا کد بازنشانی را برایتان بفرستیم.</translation>
    </message>
    <message>
        <source>Enter your name</source>
        <translation>نام خود را وارد کنید</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>موجودیت</translation>
    </message>
    <message>
        <source>Executable path</source>
        <translation>مسیر فایل اجرایی</translation>
    </message>
    <message>
        <source>Failed to load data</source>
        <translation>بارگیری داده‌ها ناموفق بود</translation>
    </message>
    <message>
        <source>Failed to load plans</source>
        <translation>بارگیری طرح‌ها ناموفق بود</translation>
    </message>
    <message>
        <source>Failed to open settings</source>
        <translation>باز کردن تنظیمات ناموفق بود</translation>
    </message>
    <message>
        <source>Failed to start VPN</source>
        <translation>راه‌اندازی VPN ناموفق بود</translation>
    </message>
    <message>
        <source>Failed to stop VPN</source>
        <translation>توقف VPN ناموفق بود</translation>
    </message>
    <message>
        <source>Fingerprint</source>
        <translation>اثر انگشت</translation>
    </message>
    <message>
        <source>Flag</source>
        <translation>پرچم</translation>
    </message>
    <message>
        <source>Flow</source>
        <translation>جریان</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>بازیابی رمز عبور</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>رمز عبور را فراموش کرده‌اید؟</translation>
    </message>
    <message>
        <source>Free</source>
        <comment>payment kind</comment>
        <translation>رایگان</translation>
    </message>
    <message>
        <source>Free</source>
        <comment>price</comment>
        <translation>رایگان</translation>
    </message>
    <message>
        <source>Free tier: limited monthly usage</source>
        <translation>طرح رایگان: مصرف ماهانه محدود</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>نام کامل</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>گیگابایت</translation>
    </message>
    <message>
        <source>Get Premium</source>
        <translation>دریافت پریمیوم</translation>
    </message>
    <message>
        <source>Go to Sign In</source>
        <translation>رفتن به صفحه ورود</translation>
    </message>
    <message>
        <source>Guest mode</source>
        <translation>حالت مهمان</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>میزبان</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>غیرفعال</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>دوره</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Is Admin</source>
        <translation>دسترسی مدیر</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>کیلوبایت</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>کلید</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زبان</translation>
    </message>
    <message>
        <source>Last Seen At</source>
        <translation>آخرین فعالیت</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>بعداً</translation>
    </message>
    <message>
        <source>Loading Plans...</source>
        <translation>در حال بارگیری طرح‌ها...</translation>
    </message>
    <message>
        <source>LOCKED</source>
        <translation>قفل</translation>
    </message>
    <message>
        <source>Logged in successfully</source>
        <translation>با موفقیت وارد شدید</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>ورود</translation>
    </message>
    <message>
        <source>Log In With Code</source>
        <translation>ورود با کد</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>مگابایت</translation>
    </message>
    <message>
        <source>Min 6 chars</source>
        <translation>حداقل ۶ کاراکتر</translation>
    </message>
    <message>
        <source>NA</source>
        <translation>ندارد</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>نام</translation>
    </message>
    <message>
        <source>New</source>
        <comment>create button</comment>
        <translation>جدید</translation>
    </message>
    <message>
        <source>New</source>
        <comment>new values</comment>
        <translation>مقدار جدید</translation>
    </message>
    <message>
        <source>No active plan</source>
        <translation>بدون طرح فعال</translation>
    </message>
    <message>
        <source>No apps selected</source>
        <translation>هیچ برنامه‌ای انتخاب نشده است</translation>
    </message>
    <message>
        <source>No checkout url returned</source>
        <translation>نشانی صفحه پرداخت دریافت نشد</translation>
    </message>
    <message>
        <source>No email available</source>
        <translation>ایمیلی ثبت نشده است</translation>
    </message>
    <message>
        <source>No internet connection was detected. Please reconnect manually</source>
        <translation>اتصال اینترنت شناسایی نشد. لطفاً به‌صورت دستی دوباره وصل شوید</translation>
    </message>
    <message>
        <source>No plan</source>
        <translation>بدون طرح</translation>
    </message>
    <message>
        <source>No servers</source>
        <translation>هیچ سروری وجود ندارد</translation>
    </message>
    <message>
        <source>No subscription</source>
        <translation>بدون اشتراک</translation>
    </message>
    <message>
        <source>No subscription data available</source>
        <translation>اطلاعات اشتراکی در دسترس نیست</translation>
    </message>
    <message>
        <source>No subscription history available</source>
        <translation>سابقه اشتراکی در دسترس نیست</translation>
    </message>
    <message>
        <source>Not authenticated</source>
        <translation>احراز هویت نشده‌اید</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>نامشخص</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>یادداشت‌ها</translation>
    </message>
    <message>
        <source>No User</source>
        <translation>بدون کاربر</translation>
    </message>
    <message>
        <source>No user data available</source>
        <translation>اطلاعات کاربری در دسترس نیست</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>باشه</translation>
    </message>
    <message>
        <source>Old</source>
        <translation>مقدار قبلی</translation>
    </message>
    <message>
        <source>Only selected .exe files will use VPN.</source>
        <translation>فقط فایل‌های exe انتخاب‌شده از VPN استفاده می‌کنند.</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>باز</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>باز کردن تنظیمات</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>پولی</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>رمز عبور</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>رمزهای عبور یکسان نیستند</translation>
    </message>
    <message>
        <source>Payment type</source>
        <translation>نوع پرداخت</translation>
    </message>
    <message>
        <source>Personal Information</source>
        <translation>اطلاعات شخصی</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>طرح</translation>
    </message>
    <message>
        <source>Plans</source>
        <translation>طرح‌ها</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>پلتفرم</translation>
    </message>
    <message>
        <source>Please enable notifications to receive VPN status updates</source>
        <translation>لطفاً اعلان‌ها را فعال کنید تا از وضعیت VPN باخبر شوید</translation>
    </message>
    <message>
        <source>Please enter your code</source>
        <translation>لطفاً کد خود را وارد کنید</translation>
    </message>
    <message>
        <source>Please select a server first</source>
        <translation>لطفاً ابتدا یک سرور انتخاب کنید</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>لطفاً صبر کنید</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>پورت</translation>
    </message>
    <message>
        <source>Premium plan — unlimited usage</source>
        <translation>طرح پریمیوم — مصرف نامحدود</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>قیمت</translation>
    </message>
    <message>
        <source>Price cents</source>
        <translation>قیمت (سنت)</translation>
    </message>
    <message>
        <source>Protocol type</source>
        <translation>نوع پروتکل</translation>
    </message>
    <message>
        <source>Public key</source>
        <translation>کلید عمومی</translation>
    </message>
    <message>
        <source>Public</source>
        <translation>عمومی</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>مرا به خاطر بسپار</translation>
    </message>
    <message>
        <source>Renewed At</source>
        <translation>تاریخ تمدید</translation>
    </message>
    <message>
        <source>Reset instructions have been sent to your email.</source>
        <translation>دستورالعمل بازنشانی به ایمیل شما ارسال شد.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>ذخیره</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>ذخیره ناموفق بود</translation>
    </message>
    <message>
        <source>Search plans</source>
        <translation>جستجوی طرح‌ها</translation>
    </message>
    <message>
        <source>Search users</source>
        <translation>جستجوی کاربران</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>امنیت</translation>
    </message>
    <message>
        <source>Select Application</source>
        <translation>انتخاب برنامه</translation>
    </message>
    <message>
        <source>Selected .exe files will bypass VPN.</source>
        <translation>فایل‌های exe انتخاب‌شده بدون VPN کار می‌کنند.</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>ارسال</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>سرورها</translation>
    </message>
    <message>
        <source>Traffic limit</source>
        <translation>سقف ترافیک</translation>
    </message>
    <message>
        <source>Traffic used</source>
        <translation>ترافیک مصرف‌شده</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Settings saved. Reconnect VPN to apply changes.</source>
        <translation>تنظیمات ذخیره شد. برای اعمال تغییرات دوباره به VPN متصل شوید.</translation>
    </message>
    <message>
        <source>Short id</source>
        <translation>شناسه کوتاه</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>ورود</translation>
    </message>
    <message>
        <source>Sign in with email and password or with your access code.</source>
        <translation>با ایمیل و رمز عبور یا با کد دسترسی خود وارد شوید.</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>ثبت‌نام</translation>
    </message>
    <message>
        <source>Sni</source>
        <translation>SNI</translation>
    </message>
    <message>
        <source>SSH Bin</source>
        <translation>فایل اجرایی SSH</translation>
    </message>
    <message>
        <source>SSH Config Path</source>
        <translation>مسیر پیکربندی SSH</translation>
    </message>
    <message>
        <source>SSH Key</source>
        <translation>کلید SSH</translation>
    </message>
    <message>
        <source>Unchanged (a key is stored)</source>
        <translation>بدون تغییر (یک کلید ذخیره شده است)</translation>
    </message>
    <message>
        <source>SSH Timeout</source>
        <translation>مهلت زمانی SSH</translation>
    </message>
    <message>
        <source>SSH User</source>
        <translation>کاربر SSH</translation>
    </message>
    <message>
        <source>Started At</source>
        <translation>تاریخ شروع</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>وضعیت</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>توقف</translation>
    </message>
    <message>
        <source>Stripe price id</source>
        <translation>شناسه قیمت Stripe</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>خرید اشتراک</translation>
    </message>
    <message>
        <source>Subscription</source>
        <translation>اشتراک</translation>
    </message>
    <message>
        <source>Subscription activated!</source>
        <translation>اشتراک فعال شد!</translation>
    </message>
    <message>
        <source>Subscription Dates</source>
        <translation>تاریخ‌های اشتراک</translation>
    </message>
    <message>
        <source>Subscription History</source>
        <translation>سابقه اشتراک</translation>
    </message>
    <message>
        <source>Total Traffic</source>
        <translation>کل ترافیک</translation>
    </message>
    <message>
        <source>Traffic Limit</source>
        <translation>سقف ترافیک</translation>
    </message>
    <message>
        <source>Traffic Used</source>
        <translation>ترافیک مصرف‌شده</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>نوع</translation>
    </message>
    <message>
        <source>Unknown action</source>
        <translation>عملیات نامشخص</translation>
    </message>
    <message>
        <source>Unknown Plan</source>
        <translation>طرح نامشخص</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>ارسال</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>ارتقا</translation>
    </message>
    <message>
        <source>Upgrade Plan</source>
        <translation>ارتقای طرح</translation>
    </message>
    <message>
        <source>Upgrade / Subscribe</source>
        <translation>ارتقا / اشتراک</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>آپلود</translation>
    </message>
    <message>
        <source>Upload Bytes</source>
        <translation>بایت‌های آپلود</translation>
    </message>
    <message>
        <source>User</source>
        <translation>کاربر</translation>
    </message>
    <message>
        <source>users</source>
        <translation>کاربران</translation>
    </message>
    <message>
        <source>uuid</source>
        <translation>UUID</translation>
    </message>
    <message>
        <source>VPN cannot start right now</source>
        <translation>VPN در حال حاضر نمی‌تواند شروع شود</translation>
    </message>
    <message>
        <source>Windows settings</source>
        <translation>تنظیمات ویندوز</translation>
    </message>
    <message>
        <source>Windows settings load error:</source>
        <translation>خطا در بارگیری تنظیمات ویندوز:</translation>
    </message>
    <message>
        <source>Xray Bin Path</source>
        <translation>مسیر فایل اجرایی Xray</translation>
    </message>
    <message>
        <source>Xray Client UUID</source>
        <translation>UUID کلاینت Xray</translation>
    </message>
    <message>
        <source>Xray Email</source>
        <translation>ایمیل Xray</translation>
    </message>
    <message>
        <source>Xray Stats Server</source>
        <translation>سرور آمار Xray</translation>
    </message>
    <message>
        <source>You need to log in first to view or upgrade your subscription.</source>
        <translation>برای مشاهده یا ارتقای اشتراک، ابتدا وارد حساب کاربری شوید.</translation>
    </message>
    <message>
        <source>Installed apps</source>
        <translation>برنامه‌های نصب‌شده</translation>
    </message>
    <message>
        <source>No apps found</source>
        <translation>برنامه‌ای پیدا نشد</translation>
    </message>
    <message>
        <source>With no apps selected, every app uses VPN.</source>
        <translation>وقتی هیچ برنامه‌ای انتخاب نشده باشد، همه برنامه‌ها از VPN استفاده می‌کنند.</translation>
    </message>
    <message>
        <source>No programs in this folder</source>
        <translation>برنامه‌ای در این پوشه نیست</translation>
    </message>
    <message>
        <source>Only selected apps will use VPN.</source>
        <translation>فقط برنامه‌های انتخاب‌شده از VPN استفاده می‌کنند.</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>جستجوی برنامه‌ها</translation>
    </message>
    <message>
        <source>Selected apps will bypass VPN.</source>
        <translation>برنامه‌های انتخاب‌شده از VPN عبور نمی‌کنند.</translation>
    </message>
    <message>
        <source>Split tunneling</source>
        <translation>تونل تقسیم‌شده</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>خطای اتصال</translation>
    </message>
    <message>
        <source>Loading server</source>
        <translation>در حال بارگیری سرور</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>در حال آماده‌سازی</translation>
    </message>
    <message>
        <source>Reconnect required</source>
        <translation>اتصال دوباره لازم است</translation>
    </message>
    <message>
        <source>The VPN helper service is not running, so no tunnel can be set up. Start the helper service (see &quot;Helper service&quot; in the README) and try again.</source>
        <translation>سرویس کمکی VPN در حال اجرا نیست، بنابراین تونل ساخته نمی‌شود. سرویس کمکی را اجرا کنید (بخش «Helper service» در README را ببینید) و دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>The VPN helper service refused to set up the tunnel.</source>
        <translation>سرویس کمکی VPN از ساختن تونل خودداری کرد.</translation>
    </message>
    <message>
        <source>The tunnel engine did not report running in time.</source>
        <translation>موتور تونل به‌موقع اعلام نکرد که در حال اجراست.</translation>
    </message>
    <message>
        <source>The tunnel engine could not be started.</source>
        <translation>موتور تونل اجرا نشد.</translation>
    </message>
    <message>
        <source>This device has no VPN identity yet. Check the connection to the server and try again.</source>
        <translation>این دستگاه هنوز شناسه VPN ندارد. اتصال به سرور را بررسی کنید و دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>The server could not be asked whether this device may connect.</source>
        <translation>نتوانستیم از سرور بپرسیم که آیا این دستگاه می‌تواند متصل شود.</translation>
    </message>
    <message>
        <source>The VPN could not be stopped.</source>
        <translation>VPN متوقف نشد.</translation>
    </message>
    <message>
        <source>The chosen server could not be loaded.</source>
        <translation>سرور انتخاب‌شده بارگیری نشد.</translation>
    </message>
    <message>
        <source>The connection failed.</source>
        <translation>اتصال برقرار نشد.</translation>
    </message>
    <message>
        <source>The tunnel stopped unexpectedly.</source>
        <translation>تونل به‌طور غیرمنتظره متوقف شد.</translation>
    </message>
    <message>
        <source>The server list could not be loaded. Check your internet connection and try again.</source>
        <translation>فهرست سرورها بارگیری نشد. اتصال اینترنت خود را بررسی کنید و دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Loading servers</source>
        <translation>در حال بارگیری سرورها</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش دوباره</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>در دسترس نیست</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>غیرفعال کردن</translation>
    </message>
    <message>
        <source>Disable this account?</source>
        <translation>این حساب غیرفعال شود؟</translation>
    </message>
    <message>
        <source>%1 will be signed out and cannot sign in until the account is made active again.</source>
        <translation>%1 از حساب خارج می‌شود و تا وقتی حساب دوباره فعال نشود نمی‌تواند وارد شود.</translation>
    </message>
    <message>
        <source>Your own account cannot be disabled.</source>
        <translation>حساب خودتان را نمی‌توانید غیرفعال کنید.</translation>
    </message>
    <message>
        <source>Enter the price as an amount in the chosen currency, such as 9.99.</source>
        <translation>قیمت را به صورت مبلغی به واحد پول انتخاب‌شده وارد کنید، مثلاً 9.99.</translation>
    </message>
    <message>
        <source>Traffic limit (bytes)</source>
        <translation>سقف ترافیک (بایت)</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>روزانه</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>هفتگی</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>ماهانه</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>سالانه</translation>
    </message>
    <message>
        <source>One-time</source>
        <translation>یک‌باره</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>بله</translation>
    </message>
    <message>
        <source>No</source>
        <translation>خیر</translation>
    </message>
    <message>
        <source>No users yet.</source>
        <translation>هنوز کاربری نیست.</translation>
    </message>
    <message>
        <source>No plans yet.</source>
        <translation>هنوز طرحی نیست.</translation>
    </message>
    <message>
        <source>No devices yet.</source>
        <translation>هنوز دستگاهی نیست.</translation>
    </message>
    <message>
        <source>Nothing has been recorded yet.</source>
        <translation>هنوز چیزی ثبت نشده است.</translation>
    </message>
    <message>
        <source>Nothing matches your search.</source>
        <translation>چیزی با جستجوی شما مطابقت ندارد.</translation>
    </message>
    <message>
        <source>Under maintenance</source>
        <translation>در حال تعمیر و نگهداری</translation>
    </message>
    <message>
        <source>%1 is a launcher script. Split tunnelling matches the program it starts: %2</source>
        <translation>%1 یک اسکریپت راه‌انداز است. تونل‌زنی تقسیم‌شده برنامه‌ای را که این اسکریپت اجرا می‌کند تشخیص می‌دهد: %2</translation>
    </message>
    <message>
        <source>Reconnecting</source>
        <translation>در حال اتصال دوباره</translation>
    </message>
    <message>
        <source>Traffic blocked</source>
        <translation>ترافیک مسدود است</translation>
    </message>
    <message>
        <source>Reconnecting… Your traffic is blocked until the VPN is back.</source>
        <translation>در حال اتصال دوباره… ترافیک شما تا برگشتن VPN مسدود است.</translation>
    </message>
    <message>
        <source>The VPN is not running, and your traffic is blocked until it is back. Reconnect, or disconnect to use the network without the VPN.</source>
        <translation>VPN اجرا نمی‌شود و ترافیک شما تا برگشتن آن مسدود است. دوباره وصل شوید، یا برای استفاده از شبکه بدون VPN قطع کنید.</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>اتصال دوباره</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>قطع اتصال</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>سرور</translation>
    </message>
    <message>
        <source>No server selected</source>
        <translation>هیچ سروری انتخاب نشده است</translation>
    </message>
    <message>
        <source>Show window</source>
        <translation>نمایش پنجره</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>Vesk VPN is still running</source>
        <translation>Vesk VPN همچنان در حال اجراست</translation>
    </message>
    <message>
        <source>The VPN stays connected. Use the tray icon to open the window or to quit.</source>
        <translation>VPN متصل می‌ماند. برای باز کردن پنجره یا خروج از نماد سینی سیستم استفاده کنید.</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>به %1 متصل شد</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>اتصال قطع شد</translation>
    </message>
    <message>
        <source>Reconnecting to %1</source>
        <translation>در حال اتصال دوباره به %1</translation>
    </message>
    <message>
        <source>Reconnected to %1</source>
        <translation>دوباره به %1 متصل شد</translation>
    </message>
    <message>
        <source>Could not connect</source>
        <translation>اتصال برقرار نشد</translation>
    </message>
    <message>
        <source>General settings</source>
        <translation>تنظیمات عمومی</translation>
    </message>
    <message>
        <source>Window and tray</source>
        <translation>پنجره و سینی سیستم</translation>
    </message>
    <message>
        <source>Keep the VPN running in the tray when the window is closed</source>
        <translation>پس از بستن پنجره، VPN در سینی سیستم روشن بماند</translation>
    </message>
    <message>
        <source>This desktop shows no tray icons: closing the window ends the program.</source>
        <translation>این میزکار نماد سینی سیستم نشان نمی‌دهد: بستن پنجره برنامه را می‌بندد.</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>اعلان‌ها</translation>
    </message>
    <message>
        <source>When the VPN connects</source>
        <translation>وقتی VPN متصل می‌شود</translation>
    </message>
    <message>
        <source>When the tunnel is lost or reconnects</source>
        <translation>وقتی تونل قطع یا دوباره وصل می‌شود</translation>
    </message>
    <message>
        <source>When a connect fails</source>
        <translation>وقتی اتصال ناموفق است</translation>
    </message>
    <message>
        <source>Start-up</source>
        <translation>راه‌اندازی</translation>
    </message>
    <message>
        <source>Start Vesk VPN when I log in</source>
        <translation>اجرای Vesk VPN هنگام ورود به سیستم</translation>
    </message>
    <message>
        <source>Connect to the last server on start</source>
        <translation>اتصال به آخرین سرور هنگام اجرا</translation>
    </message>
    <message>
        <source>Search servers</source>
        <translation>جستجوی سرورها</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>مرتب‌سازی بر اساس</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>تأخیر</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 میلی‌ثانیه</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>در دسترس نیست</translation>
    </message>
    <message>
        <source>Latency is measured while disconnected</source>
        <translation>تأخیر فقط هنگام قطع اتصال اندازه‌گیری می‌شود</translation>
    </message>
    <message>
        <source>Add to favourites</source>
        <translation>افزودن به علاقه‌مندی‌ها</translation>
    </message>
    <message>
        <source>Remove from favourites</source>
        <translation>حذف از علاقه‌مندی‌ها</translation>
    </message>
    <message>
        <source>No server matches the search</source>
        <translation>هیچ سروری با جستجو مطابقت ندارد</translation>
    </message>
    <message>
        <source>This server needs a subscription: choose a plan to use it.</source>
        <translation>این سرور به اشتراک نیاز دارد: برای استفاده از آن یک طرح انتخاب کنید.</translation>
    </message>
    <message>
        <source>This server needs a subscription: sign in and choose a plan to use it.</source>
        <translation>این سرور به اشتراک نیاز دارد: برای استفاده از آن وارد شوید و یک طرح انتخاب کنید.</translation>
    </message>
    <message>
        <source>%1 % of the traffic used</source>
        <translation>%1 درصد از ترافیک مصرف شده است</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>عیب‌یابی</translation>
    </message>
    <message>
        <source>Copy diagnostics</source>
        <translation>کپی اطلاعات عیب‌یابی</translation>
    </message>
    <message>
        <source>Diagnostics copied to the clipboard</source>
        <translation>اطلاعات عیب‌یابی در کلیپ‌بورد کپی شد</translation>
    </message>
    <message>
        <source>Recent log</source>
        <translation>گزارش اخیر</translation>
    </message>
    <message>
        <source>Helper service</source>
        <translation>سرویس کمکی</translation>
    </message>
    <message>
        <source>Reachable</source>
        <translation>در دسترس</translation>
    </message>
    <message>
        <source>Not reachable</source>
        <translation>در دسترس نیست</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>کپی</translation>
    </message>
    <message>
        <source>Link copied</source>
        <translation>پیوند کپی شد</translation>
    </message>
    <message>
        <source>No web browser could be opened. Copy the payment link below and open it in your browser; this page notices the payment once it is made.</source>
        <translation>هیچ مرورگری باز نشد. پیوند پرداخت زیر را کپی کنید و در مرورگر خود باز کنید؛ این صفحه پس از انجام پرداخت آن را تشخیص می‌دهد.</translation>
    </message>
    <message>
        <source>Change plan</source>
        <translation>تغییر طرح</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>نامحدود</translation>
    </message>
    <message>
        <source>Showing the servers saved from the last visit; they can still be picked.</source>
        <translation>سرورهای ذخیره‌شده از بازدید قبلی نمایش داده می‌شوند؛ همچنان می‌توانید آن‌ها را انتخاب کنید.</translation>
    </message>
    <message>
        <source>Add the program it starts</source>
        <translation>افزودن برنامه‌ای که اجرا می‌کند</translation>
    </message>
    <message>
        <source>%1 is a launcher script, which split tunnelling cannot match. Choose the program it starts instead.</source>
        <translation>%1 یک اسکریپت راه‌انداز است که تونل‌زنی تقسیم‌شده نمی‌تواند آن را تشخیص دهد. به جای آن برنامه‌ای را که اجرا می‌کند انتخاب کنید.</translation>
    </message>
</context>
<context>
    <name>FailureWords</name>
    <message>
        <source>Wrong e-mail or password.</source>
        <translation>ایمیل یا رمز عبور نادرست است.</translation>
    </message>
    <message>
        <source>This access code is not valid.</source>
        <translation>این کد دسترسی معتبر نیست.</translation>
    </message>
    <message>
        <source>An account with this e-mail already exists.</source>
        <translation>حسابی با این ایمیل از قبل وجود دارد.</translation>
    </message>
    <message>
        <source>Enter a valid e-mail address.</source>
        <translation>یک نشانی ایمیل معتبر وارد کنید.</translation>
    </message>
    <message>
        <source>The password must be at least 8 characters long.</source>
        <translation>رمز عبور باید دست‌کم 8 نویسه باشد.</translation>
    </message>
    <message>
        <source>Enter your name.</source>
        <translation>نام خود را وارد کنید.</translation>
    </message>
    <message>
        <source>This device is registered to another account.</source>
        <translation>این دستگاه به حساب دیگری ثبت شده است.</translation>
    </message>
    <message>
        <source>The free plan needs no payment.</source>
        <translation>طرح رایگان نیازی به پرداخت ندارد.</translation>
    </message>
    <message>
        <source>This plan cannot be bought at the moment.</source>
        <translation>این طرح در حال حاضر قابل خرید نیست.</translation>
    </message>
    <message>
        <source>Your account may not do this.</source>
        <translation>حساب شما اجازهٔ این کار را ندارد.</translation>
    </message>
    <message>
        <source>The sign-in details were not accepted. Check them and try again.</source>
        <translation>اطلاعات ورود پذیرفته نشد. آن‌ها را بررسی کنید و دوباره تلاش کنید.</translation>
    </message>
    <message numerus="yes">
        <source>Too many attempts. Try again in %n second(s).</source>
        <translation>
            <numerusform>تلاش‌های بیش از حد. %n ثانیه دیگر دوباره تلاش کنید.</numerusform>
        </translation>
    </message>
    <message>
        <source>Too many attempts. Wait a moment and try again.</source>
        <translation>تلاش‌های بیش از حد. کمی صبر کنید و دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>This account has been disabled. Contact support for help.</source>
        <translation>این حساب غیرفعال شده است. برای کمک با پشتیبانی تماس بگیرید.</translation>
    </message>
    <message>
        <source>Your session has ended. Please sign in again.</source>
        <translation>نشست شما به پایان رسیده است. لطفاً دوباره وارد شوید.</translation>
    </message>
    <message>
        <source>Can&apos;t reach the Vesk service. Your internet may be fine; try again shortly.</source>
        <translation>دسترسی به سرویس Vesk ممکن نیست. شاید اینترنت شما مشکلی نداشته باشد؛ کمی بعد دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>The Vesk service did not answer in time. Try again shortly.</source>
        <translation>سرویس Vesk به‌موقع پاسخ نداد. کمی بعد دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>The Vesk service ran into a problem. Try again later.</source>
        <translation>سرویس Vesk با مشکلی روبه‌رو شد. بعداً دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>The Vesk service sent an answer this app cannot read. Try again later.</source>
        <translation>سرویس Vesk پاسخی فرستاد که این برنامه نمی‌تواند بخواند. بعداً دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>The Vesk service did not accept this request.</source>
        <translation>سرویس Vesk این درخواست را نپذیرفت.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>مشکلی پیش آمد. لطفاً دوباره تلاش کنید.</translation>
    </message>
</context>
<context>
    <name>SubscriptionScreen</name>
    <message>
        <source>The payment page address is not safe to open.</source>
        <translation>باز کردن نشانی صفحهٔ پرداخت امن نیست.</translation>
    </message>
</context>
</TS>
