<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>AppLocalizations</name>
    <message>
        <source>Access Code</source>
        <translation>Код доступа</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Доступ запрещён</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Аккаунт</translation>
    </message>
    <message>
        <source>Account Usage</source>
        <translation>Использование аккаунта</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активен</translation>
    </message>
    <message>
        <source>Active until</source>
        <translation>Действует до</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Администрирование</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Администратор</translation>
    </message>
    <message>
        <source>Admin Panel</source>
        <translation>Панель администратора</translation>
    </message>
    <message>
        <source>Allow selected apps only</source>
        <translation>Разрешить только выбранные приложения</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>Уже есть аккаунт?</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>Назначить</translation>
    </message>
    <message>
        <source>Assigned by admin</source>
        <translation>Назначено администратором</translation>
    </message>
    <message>
        <source>Assigned plan</source>
        <translation>Назначенный план</translation>
    </message>
    <message>
        <source>Assign Plan</source>
        <translation>Назначить план</translation>
    </message>
    <message>
        <source>Assign plan to</source>
        <translation>Назначить план пользователю</translation>
    </message>
    <message>
        <source>Attach</source>
        <translation>Привязать</translation>
    </message>
    <message>
        <source>Attach User</source>
        <translation>Привязать пользователя</translation>
    </message>
    <message>
        <source>Audit</source>
        <translation>Аудит</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>Browse failed: </source>
        <translation>Не удалось выбрать файл: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Canceled At</source>
        <translation>Дата отмены</translation>
    </message>
    <message>
        <source>Cert domain</source>
        <translation>Домен сертификата</translation>
    </message>
    <message>
        <source>Change Server</source>
        <translation>Сменить сервер</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Код</translation>
    </message>
    <message>
        <source>Code is required</source>
        <translation>Укажите код</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>Подтвердите пароль</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключиться</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>Connection Time</source>
        <translation>Время подключения</translation>
    </message>
    <message>
        <source>Could not launch checkout URL</source>
        <translation>Не удалось открыть страницу оплаты</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Страна</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Create Account</source>
        <translation>Создать аккаунт</translation>
    </message>
    <message>
        <source>Create Device</source>
        <translation>Новое устройство</translation>
    </message>
    <message>
        <source>Create Plan</source>
        <translation>Новый план</translation>
    </message>
    <message>
        <source>Create Server</source>
        <translation>Новый сервер</translation>
    </message>
    <message>
        <source>Create User</source>
        <translation>Новый пользователь</translation>
    </message>
    <message>
        <source>Create your account to start managing your VPN access.</source>
        <translation>Создайте аккаунт, чтобы управлять своим доступом к VPN.</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>Валюта</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Текущий</translation>
    </message>
    <message>
        <source>Current Device Usage</source>
        <translation>Использование этого устройства</translation>
    </message>
    <message>
        <source>Current Plan</source>
        <translation>Текущий план</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Устройства</translation>
    </message>
    <message>
        <source>Devices Count</source>
        <translation>Количество устройств</translation>
    </message>
    <message>
        <source>Device UID</source>
        <translation>UID устройства</translation>
    </message>
    <message>
        <source>Disallow selected apps</source>
        <translation>Исключить выбранные приложения</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Disconnecting</source>
        <translation>Отключение</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>Нет аккаунта?</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Получено</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Загрузка</translation>
    </message>
    <message>
        <source>Download Bytes</source>
        <translation>Загрузка, байт</translation>
    </message>
    <message>
        <source>Edit Device</source>
        <translation>Изменить устройство</translation>
    </message>
    <message>
        <source>Edit Plan</source>
        <translation>Изменить план</translation>
    </message>
    <message>
        <source>Edit Server</source>
        <translation>Изменить сервер</translation>
    </message>
    <message>
        <source>Email</source>
        <comment>field label</comment>
        <translation>Электронная почта</translation>
    </message>
    <message>
        <source>Email</source>
        <comment>compact label</comment>
        <translation>Email</translation>
    </message>
    <message>
        <source>Enable Notifications</source>
        <translation>Включить уведомления</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Шифрование</translation>
    </message>
    <message>
        <source>Ends At</source>
        <translation>Дата окончания</translation>
    </message>
    <message>
        <source>Enter a valid email</source>
        <translation>Введите корректный адрес электронной почты</translation>
    </message>
    <message>
        <source>Enter code</source>
        <translation>Введите код</translation>
    </message>
    <message>
        <source>Enter the code given to you by the admin. You only need to do this once on this device.</source>
        <translation>Введите код, выданный администратором. На этом устройстве это нужно сделать только один раз.</translation>
    </message>
    <message>
        <source>Enter your code</source>
        <translation>Введите свой код</translation>
    </message>
    <message>
        <source>Enter your email and we will send you a reset link or token.</source>
        <translation>Введите адрес электронной почты, и мы отправим вам ссылку или код для сброса пароля.</translation>
    </message>
    <message>
        <source>Enter your name</source>
        <translation>Введите своё имя</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>Объект</translation>
    </message>
    <message>
        <source>Executable path</source>
        <translation>Путь к исполняемому файлу</translation>
    </message>
    <message>
        <source>Failed to load data</source>
        <translation>Не удалось загрузить данные</translation>
    </message>
    <message>
        <source>Failed to load plans</source>
        <translation>Не удалось загрузить планы</translation>
    </message>
    <message>
        <source>Failed to open settings</source>
        <translation>Не удалось открыть настройки</translation>
    </message>
    <message>
        <source>Failed to start VPN</source>
        <translation>Не удалось запустить VPN</translation>
    </message>
    <message>
        <source>Failed to stop VPN</source>
        <translation>Не удалось остановить VPN</translation>
    </message>
    <message>
        <source>Fingerprint</source>
        <translation>Отпечаток</translation>
    </message>
    <message>
        <source>Flag</source>
        <translation>Флаг</translation>
    </message>
    <message>
        <source>Flow</source>
        <translation>Поток</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>Восстановление пароля</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Забыли пароль?</translation>
    </message>
    <message>
        <source>Free</source>
        <comment>payment kind</comment>
        <translation>Бесплатный</translation>
    </message>
    <message>
        <source>Free</source>
        <comment>price</comment>
        <translation>Бесплатно</translation>
    </message>
    <message>
        <source>Free tier: limited monthly usage</source>
        <translation>Бесплатный тариф: ограниченный трафик в месяц</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Полное имя</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
    <message>
        <source>Get Premium</source>
        <translation>Получить Премиум</translation>
    </message>
    <message>
        <source>Go to Sign In</source>
        <translation>Перейти ко входу</translation>
    </message>
    <message>
        <source>Guest mode</source>
        <translation>Гостевой режим</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Хост</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Неактивен</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Период</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Is Admin</source>
        <translation>Права администратора</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Last Seen At</source>
        <translation>Последняя активность</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Позже</translation>
    </message>
    <message>
        <source>Loading Plans...</source>
        <translation>Загрузка планов...</translation>
    </message>
    <message>
        <source>LOCKED</source>
        <translation>ЗАКРЫТ</translation>
    </message>
    <message>
        <source>Logged in successfully</source>
        <translation>Вход выполнен</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Log In With Code</source>
        <translation>Войти по коду</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>Min 6 chars</source>
        <translation>Минимум 6 символов</translation>
    </message>
    <message>
        <source>NA</source>
        <translation>Нет данных</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>New</source>
        <comment>create button</comment>
        <translation>Новый</translation>
    </message>
    <message>
        <source>New</source>
        <comment>new values</comment>
        <translation>Новое значение</translation>
    </message>
    <message>
        <source>No active plan</source>
        <translation>Нет активного плана</translation>
    </message>
    <message>
        <source>No apps selected</source>
        <translation>Приложения не выбраны</translation>
    </message>
    <message>
        <source>No checkout url returned</source>
        <translation>Ссылка на оплату не получена</translation>
    </message>
    <message>
        <source>No email available</source>
        <translation>Адрес электронной почты не указан</translation>
    </message>
    <message>
        <source>No internet connection was detected. Please reconnect manually</source>
        <translation>Подключение к интернету не обнаружено. Переподключитесь вручную</translation>
    </message>
    <message>
        <source>No plan</source>
        <translation>Без плана</translation>
    </message>
    <message>
        <source>No servers</source>
        <translation>Нет серверов</translation>
    </message>
    <message>
        <source>No subscription</source>
        <translation>Нет подписки</translation>
    </message>
    <message>
        <source>No subscription data available</source>
        <translation>Нет данных о подписке</translation>
    </message>
    <message>
        <source>No subscription history available</source>
        <translation>История подписок пуста</translation>
    </message>
    <message>
        <source>Not authenticated</source>
        <translation>Вход не выполнен</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>Н/Д</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Примечания</translation>
    </message>
    <message>
        <source>No User</source>
        <translation>Без пользователя</translation>
    </message>
    <message>
        <source>No user data available</source>
        <translation>Нет данных пользователя</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Old</source>
        <translation>Старое значение</translation>
    </message>
    <message>
        <source>Only selected .exe files will use VPN.</source>
        <translation>Только выбранные файлы .exe будут использовать VPN.</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>ОТКРЫТ</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Открыть настройки</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>Платный</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Пароли не совпадают</translation>
    </message>
    <message>
        <source>Payment type</source>
        <translation>Тип оплаты</translation>
    </message>
    <message>
        <source>Personal Information</source>
        <translation>Личные данные</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>План</translation>
    </message>
    <message>
        <source>Plans</source>
        <translation>Планы</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Платформа</translation>
    </message>
    <message>
        <source>Please enable notifications to receive VPN status updates</source>
        <translation>Включите уведомления, чтобы получать сведения о состоянии VPN</translation>
    </message>
    <message>
        <source>Please enter your code</source>
        <translation>Пожалуйста, введите код</translation>
    </message>
    <message>
        <source>Please select a server first</source>
        <translation>Сначала выберите сервер</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>Пожалуйста, подождите</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Premium plan — unlimited usage</source>
        <translation>Премиум-план — безлимитный трафик</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Цена</translation>
    </message>
    <message>
        <source>Price cents</source>
        <translation>Цена в центах</translation>
    </message>
    <message>
        <source>Protocol type</source>
        <translation>Тип протокола</translation>
    </message>
    <message>
        <source>Public key</source>
        <translation>Открытый ключ</translation>
    </message>
    <message>
        <source>Public</source>
        <translation>Публичный</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Запомнить меня</translation>
    </message>
    <message>
        <source>Renewed At</source>
        <translation>Дата продления</translation>
    </message>
    <message>
        <source>Reset instructions have been sent to your email.</source>
        <translation>Инструкции по сбросу пароля отправлены на вашу почту.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>Не удалось сохранить</translation>
    </message>
    <message>
        <source>Search plans</source>
        <translation>Поиск планов</translation>
    </message>
    <message>
        <source>Search users</source>
        <translation>Поиск пользователей</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Безопасность</translation>
    </message>
    <message>
        <source>Select Application</source>
        <translation>Выберите приложение</translation>
    </message>
    <message>
        <source>Selected .exe files will bypass VPN.</source>
        <translation>Выбранные файлы .exe будут работать в обход VPN.</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>Серверы</translation>
    </message>
    <message>
        <source>Traffic limit</source>
        <translation>Лимит трафика</translation>
    </message>
    <message>
        <source>Traffic used</source>
        <translation>Использовано трафика</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Settings saved. Reconnect VPN to apply changes.</source>
        <translation>Настройки сохранены. Переподключите VPN, чтобы применить изменения.</translation>
    </message>
    <message>
        <source>Short id</source>
        <translation>Короткий ID</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Sign in with email and password or with your access code.</source>
        <translation>Войдите с помощью электронной почты и пароля или по коду доступа.</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Зарегистрироваться</translation>
    </message>
    <message>
        <source>Sni</source>
        <translation>SNI</translation>
    </message>
    <message>
        <source>SSH Bin</source>
        <translation>Исполняемый файл SSH</translation>
    </message>
    <message>
        <source>SSH Config Path</source>
        <translation>Путь к конфигурации SSH</translation>
    </message>
    <message>
        <source>SSH Key</source>
        <translation>Ключ SSH</translation>
    </message>
    <message>
        <source>Unchanged (a key is stored)</source>
        <translation>Без изменений (ключ сохранён)</translation>
    </message>
    <message>
        <source>SSH Timeout</source>
        <translation>Тайм-аут SSH</translation>
    </message>
    <message>
        <source>SSH User</source>
        <translation>Пользователь SSH</translation>
    </message>
    <message>
        <source>Started At</source>
        <translation>Дата начала</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Статус</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Отключиться</translation>
    </message>
    <message>
        <source>Stripe price id</source>
        <translation>ID цены в Stripe</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>Оформить подписку</translation>
    </message>
    <message>
        <source>Subscription</source>
        <translation>Подписка</translation>
    </message>
    <message>
        <source>Subscription activated!</source>
        <translation>Подписка активирована!</translation>
    </message>
    <message>
        <source>Subscription Dates</source>
        <translation>Даты подписки</translation>
    </message>
    <message>
        <source>Subscription History</source>
        <translation>История подписок</translation>
    </message>
    <message>
        <source>Total Traffic</source>
        <translation>Всего трафика</translation>
    </message>
    <message>
        <source>Traffic Limit</source>
        <translation>Лимит трафика</translation>
    </message>
    <message>
        <source>Traffic Used</source>
        <translation>Использовано трафика</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Unknown action</source>
        <translation>Неизвестное действие</translation>
    </message>
    <message>
        <source>Unknown Plan</source>
        <translation>Неизвестный план</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Отправлено</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Улучшить</translation>
    </message>
    <message>
        <source>Upgrade Plan</source>
        <translation>Улучшить план</translation>
    </message>
    <message>
        <source>Upgrade / Subscribe</source>
        <translation>Улучшение / Подписка</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Отдача</translation>
    </message>
    <message>
        <source>Upload Bytes</source>
        <translation>Отдача, байт</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <source>users</source>
        <translation>Пользователи</translation>
    </message>
    <message>
        <source>uuid</source>
        <translation>UUID</translation>
    </message>
    <message>
        <source>VPN cannot start right now</source>
        <translation>VPN сейчас не может быть запущен</translation>
    </message>
    <message>
        <source>Windows settings</source>
        <translation>Настройки Windows</translation>
    </message>
    <message>
        <source>Windows settings load error:</source>
        <translation>Ошибка загрузки настроек Windows:</translation>
    </message>
    <message>
        <source>Xray Bin Path</source>
        <translation>Путь к исполняемому файлу Xray</translation>
    </message>
    <message>
        <source>Xray Client UUID</source>
        <translation>UUID клиента Xray</translation>
    </message>
    <message>
        <source>Xray Email</source>
        <translation>Email в Xray</translation>
    </message>
    <message>
        <source>Xray Stats Server</source>
        <translation>Сервер статистики Xray</translation>
    </message>
    <message>
        <source>You need to log in first to view or upgrade your subscription.</source>
        <translation>Чтобы просмотреть или улучшить подписку, сначала войдите в аккаунт.</translation>
    </message>
    <message>
        <source>Installed apps</source>
        <translation>Установленные приложения</translation>
    </message>
    <message>
        <source>No apps found</source>
        <translation>Приложения не найдены</translation>
    </message>
    <message>
        <source>With no apps selected, every app uses VPN.</source>
        <translation>Если приложения не выбраны, VPN используют все приложения.</translation>
    </message>
    <message>
        <source>No programs in this folder</source>
        <translation>В этой папке нет программ</translation>
    </message>
    <message>
        <source>Only selected apps will use VPN.</source>
        <translation>Только выбранные приложения будут использовать VPN.</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>Поиск приложений</translation>
    </message>
    <message>
        <source>Selected apps will bypass VPN.</source>
        <translation>Выбранные приложения будут работать в обход VPN.</translation>
    </message>
    <message>
        <source>Split tunneling</source>
        <translation>Раздельное туннелирование</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Ошибка подключения</translation>
    </message>
    <message>
        <source>Loading server</source>
        <translation>Загрузка сервера</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>Reconnect required</source>
        <translation>Требуется переподключение</translation>
    </message>
    <message>
        <source>The VPN helper service is not running, so no tunnel can be set up. Start the helper service (see &quot;Helper service&quot; in the README) and try again.</source>
        <translation>Служба-помощник VPN не запущена, поэтому туннель не может быть создан. Запустите службу-помощник (см. раздел «Helper service» в README) и попробуйте снова.</translation>
    </message>
    <message>
        <source>The VPN helper service refused to set up the tunnel.</source>
        <translation>Служба-помощник VPN отказалась создать туннель.</translation>
    </message>
    <message>
        <source>The tunnel engine did not report running in time.</source>
        <translation>Движок туннеля не сообщил о запуске вовремя.</translation>
    </message>
    <message>
        <source>The tunnel engine could not be started.</source>
        <translation>Не удалось запустить движок туннеля.</translation>
    </message>
    <message>
        <source>This device has no VPN identity yet. Check the connection to the server and try again.</source>
        <translation>У этого устройства ещё нет VPN-идентификатора. Проверьте подключение к серверу и попробуйте снова.</translation>
    </message>
    <message>
        <source>The server could not be asked whether this device may connect.</source>
        <translation>Не удалось узнать у сервера, может ли это устройство подключиться.</translation>
    </message>
    <message>
        <source>The VPN could not be stopped.</source>
        <translation>Не удалось остановить VPN.</translation>
    </message>
    <message>
        <source>The chosen server could not be loaded.</source>
        <translation>Не удалось загрузить выбранный сервер.</translation>
    </message>
    <message>
        <source>The connection failed.</source>
        <translation>Не удалось подключиться.</translation>
    </message>
    <message>
        <source>The tunnel stopped unexpectedly.</source>
        <translation>Туннель неожиданно остановился.</translation>
    </message>
    <message>
        <source>The server list could not be loaded. Check your internet connection and try again.</source>
        <translation>Не удалось загрузить список серверов. Проверьте подключение к интернету и попробуйте снова.</translation>
    </message>
    <message>
        <source>Loading servers</source>
        <translation>Загрузка серверов</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Недоступен</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Disable this account?</source>
        <translation>Отключить эту учётную запись?</translation>
    </message>
    <message>
        <source>%1 will be signed out and cannot sign in until the account is made active again.</source>
        <translation>%1 будет выведен из системы и не сможет войти, пока учётная запись снова не станет активной.</translation>
    </message>
    <message>
        <source>Your own account cannot be disabled.</source>
        <translation>Свою учётную запись отключить нельзя.</translation>
    </message>
    <message>
        <source>Enter the price as an amount in the chosen currency, such as 9.99.</source>
        <translation>Введите цену суммой в выбранной валюте, например 9.99.</translation>
    </message>
    <message>
        <source>Traffic limit (bytes)</source>
        <translation>Лимит трафика (байт)</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Ежедневно</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Еженедельно</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Ежемесячно</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Ежегодно</translation>
    </message>
    <message>
        <source>One-time</source>
        <translation>Разовый</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>No users yet.</source>
        <translation>Пользователей пока нет.</translation>
    </message>
    <message>
        <source>No plans yet.</source>
        <translation>Тарифов пока нет.</translation>
    </message>
    <message>
        <source>No devices yet.</source>
        <translation>Устройств пока нет.</translation>
    </message>
    <message>
        <source>Nothing has been recorded yet.</source>
        <translation>Пока ничего не записано.</translation>
    </message>
    <message>
        <source>Nothing matches your search.</source>
        <translation>Ничего не найдено.</translation>
    </message>
    <message>
        <source>Under maintenance</source>
        <translation>На обслуживании</translation>
    </message>
    <message>
        <source>%1 is a launcher script. Split tunnelling matches the program it starts: %2</source>
        <translation>%1 — скрипт запуска. Раздельное туннелирование распознаёт программу, которую он запускает: %2</translation>
    </message>
    <message>
        <source>%1 is a launcher script, which split tunnelling cannot match. Choose the program it starts instead.</source>
        <translation>%1 — скрипт запуска, его раздельное туннелирование распознать не может. Выберите программу, которую он запускает.</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключиться</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>No server selected</source>
        <translation>Сервер не выбран</translation>
    </message>
    <message>
        <source>Show window</source>
        <translation>Показать окно</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Vesk VPN is still running</source>
        <translation>Vesk VPN продолжает работать</translation>
    </message>
    <message>
        <source>The VPN stays connected. Use the tray icon to open the window or to quit.</source>
        <translation>VPN остаётся подключённым. Чтобы открыть окно или выйти, воспользуйтесь значком в трее.</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Подключено к %1</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>Соединение потеряно</translation>
    </message>
    <message>
        <source>Reconnecting to %1</source>
        <translation>Повторное подключение к %1</translation>
    </message>
    <message>
        <source>Reconnected to %1</source>
        <translation>Снова подключено к %1</translation>
    </message>
    <message>
        <source>Could not connect</source>
        <translation>Не удалось подключиться</translation>
    </message>
    <message>
        <source>General settings</source>
        <translation>Общие настройки</translation>
    </message>
    <message>
        <source>Window and tray</source>
        <translation>Окно и трей</translation>
    </message>
    <message>
        <source>Keep the VPN running in the tray when the window is closed</source>
        <translation>Оставлять VPN работать в трее после закрытия окна</translation>
    </message>
    <message>
        <source>This desktop shows no tray icons: closing the window ends the program.</source>
        <translation>Этот рабочий стол не показывает значки в трее: закрытие окна завершает программу.</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Уведомления</translation>
    </message>
    <message>
        <source>When the VPN connects</source>
        <translation>Когда VPN подключается</translation>
    </message>
    <message>
        <source>When the tunnel is lost or reconnects</source>
        <translation>Когда туннель теряется или восстанавливается</translation>
    </message>
    <message>
        <source>When a connect fails</source>
        <translation>Когда подключиться не удалось</translation>
    </message>
    <message>
        <source>Start-up</source>
        <translation>Запуск</translation>
    </message>
    <message>
        <source>Start Vesk VPN when I log in</source>
        <translation>Запускать Vesk VPN при входе в систему</translation>
    </message>
    <message>
        <source>Connect to the last server on start</source>
        <translation>Подключаться к последнему серверу при запуске</translation>
    </message>
    <message>
        <source>Search servers</source>
        <translation>Поиск серверов</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Сортировка</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Задержка</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>Недоступен</translation>
    </message>
    <message>
        <source>Latency is measured while disconnected</source>
        <translation>Задержка измеряется только без подключения</translation>
    </message>
    <message>
        <source>Add to favourites</source>
        <translation>Добавить в избранное</translation>
    </message>
    <message>
        <source>Remove from favourites</source>
        <translation>Убрать из избранного</translation>
    </message>
    <message>
        <source>No server matches the search</source>
        <translation>Ни один сервер не подходит под поиск</translation>
    </message>
    <message>
        <source>This server needs a subscription: choose a plan to use it.</source>
        <translation>Для этого сервера нужна подписка: выберите тариф, чтобы им пользоваться.</translation>
    </message>
    <message>
        <source>This server needs a subscription: sign in and choose a plan to use it.</source>
        <translation>Для этого сервера нужна подписка: войдите и выберите тариф, чтобы им пользоваться.</translation>
    </message>
    <message>
        <source>%1 % of the traffic used</source>
        <translation>Использовано %1 % трафика</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Диагностика</translation>
    </message>
    <message>
        <source>Copy diagnostics</source>
        <translation>Копировать диагностику</translation>
    </message>
    <message>
        <source>Diagnostics copied to the clipboard</source>
        <translation>Диагностика скопирована в буфер обмена</translation>
    </message>
    <message>
        <source>Recent log</source>
        <translation>Недавний журнал</translation>
    </message>
    <message>
        <source>Helper service</source>
        <translation>Вспомогательная служба</translation>
    </message>
    <message>
        <source>Reachable</source>
        <translation>Доступна</translation>
    </message>
    <message>
        <source>Not reachable</source>
        <translation>Недоступна</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Link copied</source>
        <translation>Ссылка скопирована</translation>
    </message>
    <message>
        <source>No web browser could be opened. Copy the payment link below and open it in your browser; this page notices the payment once it is made.</source>
        <translation>Не удалось открыть веб-браузер. Скопируйте ссылку на оплату ниже и откройте её в браузере; эта страница заметит оплату, как только она пройдёт.</translation>
    </message>
    <message>
        <source>Change plan</source>
        <translation>Сменить план</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>Без ограничений</translation>
    </message>
    <message>
        <source>Showing the servers saved from the last visit; they can still be picked.</source>
        <translation>Показаны серверы, сохранённые при прошлом посещении; их по-прежнему можно выбрать.</translation>
    </message>
    <message>
        <source>Add the program it starts</source>
        <translation>Добавить запускаемую программу</translation>
    </message>
    <message>
        <source>Reconnecting</source>
        <translation>Переподключение</translation>
    </message>
    <message>
        <source>Traffic blocked</source>
        <translation>Трафик заблокирован</translation>
    </message>
    <message>
        <source>Reconnecting… Your traffic is blocked until the VPN is back.</source>
        <translation>Переподключение… Ваш трафик заблокирован, пока VPN не восстановится.</translation>
    </message>
    <message>
        <source>The VPN is not running, and your traffic is blocked until it is back. Reconnect, or disconnect to use the network without the VPN.</source>
        <translation>VPN не работает, и ваш трафик заблокирован, пока он не восстановится. Переподключитесь или отключитесь, чтобы пользоваться сетью без VPN.</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Переподключить</translation>
    </message>
</context>
<context>
    <name>FailureWords</name>
    <message>
        <source>Wrong e-mail or password.</source>
        <translation>Неверный адрес электронной почты или пароль.</translation>
    </message>
    <message>
        <source>This access code is not valid.</source>
        <translation>Этот код доступа недействителен.</translation>
    </message>
    <message>
        <source>An account with this e-mail already exists.</source>
        <translation>Учётная запись с этим адресом электронной почты уже существует.</translation>
    </message>
    <message>
        <source>Enter a valid e-mail address.</source>
        <translation>Введите действительный адрес электронной почты.</translation>
    </message>
    <message>
        <source>The password must be at least 8 characters long.</source>
        <translation>Пароль должен содержать не менее 8 символов.</translation>
    </message>
    <message>
        <source>Enter your name.</source>
        <translation>Введите своё имя.</translation>
    </message>
    <message>
        <source>This device is registered to another account.</source>
        <translation>Это устройство зарегистрировано на другую учётную запись.</translation>
    </message>
    <message>
        <source>The free plan needs no payment.</source>
        <translation>Бесплатный план не требует оплаты.</translation>
    </message>
    <message>
        <source>This plan cannot be bought at the moment.</source>
        <translation>Этот план сейчас нельзя купить.</translation>
    </message>
    <message>
        <source>Your account may not do this.</source>
        <translation>Вашей учётной записи это не разрешено.</translation>
    </message>
    <message>
        <source>The sign-in details were not accepted. Check them and try again.</source>
        <translation>Данные для входа не приняты. Проверьте их и попробуйте снова.</translation>
    </message>
    <message numerus="yes">
        <source>Too many attempts. Try again in %n second(s).</source>
        <translation>
            <numerusform>Слишком много попыток. Повторите через %n секунду.</numerusform>
            <numerusform>Слишком много попыток. Повторите через %n секунды.</numerusform>
            <numerusform>Слишком много попыток. Повторите через %n секунд.</numerusform>
        </translation>
    </message>
    <message>
        <source>Too many attempts. Wait a moment and try again.</source>
        <translation>Слишком много попыток. Подождите немного и попробуйте снова.</translation>
    </message>
    <message>
        <source>This account has been disabled. Contact support for help.</source>
        <translation>Эта учётная запись отключена. Обратитесь в службу поддержки.</translation>
    </message>
    <message>
        <source>Your session has ended. Please sign in again.</source>
        <translation>Ваш сеанс завершён. Войдите снова.</translation>
    </message>
    <message>
        <source>Can&apos;t reach the Vesk service. Your internet may be fine; try again shortly.</source>
        <translation>Не удаётся связаться со службой Vesk. Возможно, с интернетом всё в порядке; повторите попытку чуть позже.</translation>
    </message>
    <message>
        <source>The Vesk service did not answer in time. Try again shortly.</source>
        <translation>Служба Vesk не ответила вовремя. Повторите попытку чуть позже.</translation>
    </message>
    <message>
        <source>The Vesk service ran into a problem. Try again later.</source>
        <translation>В службе Vesk произошла ошибка. Повторите попытку позже.</translation>
    </message>
    <message>
        <source>The Vesk service sent an answer this app cannot read. Try again later.</source>
        <translation>Служба Vesk прислала ответ, который это приложение не может прочитать. Повторите попытку позже.</translation>
    </message>
    <message>
        <source>The Vesk service did not accept this request.</source>
        <translation>Служба Vesk не приняла этот запрос.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Что-то пошло не так. Попробуйте ещё раз.</translation>
    </message>
</context>
<context>
    <name>SubscriptionScreen</name>
    <message>
        <source>The payment page address is not safe to open.</source>
        <translation>Адрес страницы оплаты небезопасно открывать.</translation>
    </message>
</context>
</TS>
