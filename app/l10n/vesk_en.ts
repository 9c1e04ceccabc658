<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AppLocalizations</name>
    <message>
        <source>Access Code</source>
        <translation>Access Code</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Access denied</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Account Usage</source>
        <translation>Account Usage</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Active until</source>
        <translation>Active until</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Admin Panel</source>
        <translation>Admin Panel</translation>
    </message>
    <message>
        <source>Allow selected apps only</source>
        <translation>Allow selected apps only</translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>Already have an account?</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>Assign</translation>
    </message>
    <message>
        <source>Assigned by admin</source>
        <translation>Assigned by admin</translation>
    </message>
    <message>
        <source>Assigned plan</source>
        <translation>Assigned plan</translation>
    </message>
    <message>
        <source>Assign Plan</source>
        <translation>Assign Plan</translation>
    </message>
    <message>
        <source>Assign plan to</source>
        <translation>Assign plan to</translation>
    </message>
    <message>
        <source>Attach</source>
        <translation>Attach</translation>
    </message>
    <message>
        <source>Attach User</source>
        <translation>Attach User</translation>
    </message>
    <message>
        <source>Audit</source>
        <translation>Audit</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Browse failed: </source>
        <translation>Browse failed: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Canceled At</source>
        <translation>Canceled At</translation>
    </message>
    <message>
        <source>Cert domain</source>
        <translation>Cert domain</translation>
    </message>
    <message>
        <source>Change Server</source>
        <translation>Change Server</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Code is required</source>
        <translation>Code is required</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>Connection Time</source>
        <translation>Connection Time</translation>
    </message>
    <message>
        <source>Could not launch checkout URL</source>
        <translation>Could not launch checkout URL</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Create Account</source>
        <translation>Create Account</translation>
    </message>
    <message>
        <source>Create Device</source>
        <translation>Create Device</translation>
    </message>
    <message>
        <source>Create Plan</source>
        <translation>Create Plan</translation>
    </message>
    <message>
        <source>Create Server</source>
        <translation>Create Server</translation>
    </message>
    <message>
        <source>Create User</source>
        <translation>Create User</translation>
    </message>
    <message>
        <source>Create your account to start managing your VPN access.</source>
        <translation>Create your account to start managing your VPN access.</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>Currency</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Current Device Usage</source>
        <translation>Current Device Usage</translation>
    </message>
    <message>
        <source>Current Plan</source>
        <translation>Current Plan</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Devices Count</source>
        <translation>Devices Count</translation>
    </message>
    <message>
        <source>Device UID</source>
        <translation>Device UID</translation>
    </message>
    <message>
        <source>Disallow selected apps</source>
        <translation>Disallow selected apps</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>Disconnecting</source>
        <translation>Disconnecting</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>Don&apos;t have an account?</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Download Bytes</source>
        <translation>Download Bytes</translation>
    </message>
    <message>
        <source>Edit Device</source>
        <translation>Edit Device</translation>
    </message>
    <message>
        <source>Edit Plan</source>
        <translation>Edit Plan</translation>
    </message>
    <message>
        <source>Edit Server</source>
        <translation>Edit Server</translation>
    </message>
    <message>
        <source>Email</source>
        <comment>field label</comment>
        <translation>Email</translation>
    </message>
    <message>
        <source>Email</source>
        <comment>compact label</comment>
        <translation>Email</translation>
    </message>
    <message>
        <source>Enable Notifications</source>
        <translation>Enable Notifications</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Encryption</translation>
    </message>
    <message>
        <source>Ends At</source>
        <translation>Ends At</translation>
    </message>
    <message>
        <source>Enter a valid email</source>
        <translation>Enter a valid email</translation>
    </message>
    <message>
        <source>Enter code</source>
        <translation>Enter code</translation>
    </message>
    <message>
        <source>Enter the code given to you by the admin. You only need to do this once on this device.</source>
        <translation>Enter the code given to you by the admin. You only need to do this once on this device.</translation>
    </message>
    <message>
        <source>Enter your code</source>
        <translation>Enter your code</translation>
    </message>
    <message>
        <source>Enter your email and we will send you a reset link or token.</source>
        <translation>Enter your email and we will send you a reset link or token.</translation>
    </message>
    <message>
        <source>Enter your name</source>
        <translation>Enter your name</translation>
    </message>
    <message>
        <source>Entity</source>
        <translation>Entity</translation>
    </message>
    <message>
        <source>Executable path</source>
        <translation>Executable path</translation>
    </message>
    <message>
        <source>Failed to load data</source>
        <translation>Failed to load data</translation>
    </message>
    <message>
        <source>Failed to load plans</source>
        <translation>Failed to load plans</translation>
    </message>
    <message>
        <source>Failed to open settings</source>
        <translation>Failed to open settings</translation>
    </message>
    <message>
        <source>Failed to start VPN</source>
        <translation>Failed to start VPN</translation>
    </message>
    <message>
        <source>Failed to stop VPN</source>
        <translation>Failed to stop VPN</translation>
    </message>
    <message>
        <source>Fingerprint</source>
        <translation>Fingerprint</translation>
    </message>
    <message>
        <source>Flag</source>
        <translation>Flag</translation>
    </message>
    <message>
        <source>Flow</source>
        <translation>Flow</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>Forgot Password</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Forgot password?</translation>
    </message>
    <message>
        <source>Free</source>
        <comment>payment kind</comment>
        <translation>Free</translation>
    </message>
    <message>
        <source>Free</source>
        <comment>price</comment>
        <translation>Free</translation>
    </message>
    <message>
        <source>Free tier: limited monthly usage</source>
        <translation>Free tier: limited monthly usage</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Full name</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>Get Premium</source>
        <translation>Get Premium</translation>
    </message>
    <message>
        <source>Go to Sign In</source>
        <translation>Go to Sign In</translation>
    </message>
    <message>
        <source>Guest mode</source>
        <translation>Guest mode</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Is Admin</source>
        <translation>Is Admin</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Last Seen At</source>
        <translation>Last Seen At</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Loading Plans...</source>
        <translation>Loading Plans...</translation>
    </message>
    <message>
        <source>LOCKED</source>
        <translation>LOCKED</translation>
    </message>
    <message>
        <source>Logged in successfully</source>
        <translation>Logged in successfully</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>Log In With Code</source>
        <translation>Log In With Code</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Logout</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>Min 6 chars</source>
        <translation>Min 6 chars</translation>
    </message>
    <message>
        <source>NA</source>
        <translation>NA</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>New</source>
        <comment>create button</comment>
        <translation>New</translation>
    </message>
    <message>
        <source>New</source>
        <comment>new values</comment>
        <translation>New</translation>
    </message>
    <message>
        <source>No active plan</source>
        <translation>No active plan</translation>
    </message>
    <message>
        <source>No apps selected</source>
        <translation>No apps selected</translation>
    </message>
    <message>
        <source>No checkout url returned</source>
        <translation>No checkout url returned</translation>
    </message>
    <message>
        <source>No email available</source>
        <translation>No email available</translation>
    </message>
    <message>
        <source>No internet connection was detected. Please reconnect manually</source>
        <translation>No internet connection was detected. Please reconnect manually</translation>
    </message>
    <message>
        <source>No plan</source>
        <translation>No plan</translation>
    </message>
    <message>
        <source>No servers</source>
        <translation>No servers</translation>
    </message>
    <message>
        <source>No subscription</source>
        <translation>No subscription</translation>
    </message>
    <message>
        <source>No subscription data available</source>
        <translation>No subscription data available</translation>
    </message>
    <message>
        <source>No subscription history available</source>
        <translation>No subscription history available</translation>
    </message>
    <message>
        <source>Not authenticated</source>
        <translation>Not authenticated</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/A</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>No User</source>
        <translation>No User</translation>
    </message>
    <message>
        <source>No user data available</source>
        <translation>No user data available</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Old</source>
        <translation>Old</translation>
    </message>
    <message>
        <source>Only selected .exe files will use VPN.</source>
        <translation>Only selected .exe files will use VPN.</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>OPEN</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Open Settings</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>Paid</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Passwords do not match</translation>
    </message>
    <message>
        <source>Payment type</source>
        <translation>Payment type</translation>
    </message>
    <message>
        <source>Personal Information</source>
        <translation>Personal Information</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>Plans</source>
        <translation>Plans</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>Please enable notifications to receive VPN status updates</source>
        <translation>Please enable notifications to receive VPN status updates</translation>
    </message>
    <message>
        <source>Please enter your code</source>
        <translation>Please enter your code</translation>
    </message>
    <message>
        <source>Please select a server first</source>
        <translation>Please select a server first</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Premium plan — unlimited usage</source>
        <translation>Premium plan — unlimited usage</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>Price cents</source>
        <translation>Price cents</translation>
    </message>
    <message>
        <source>Protocol type</source>
        <translation>Protocol type</translation>
    </message>
    <message>
        <source>Public key</source>
        <translation>Public key</translation>
    </message>
    <message>
        <source>Public</source>
        <translation>Public</translation>
    </message>
    <message>
        <source>Remember me</source>
        <translation>Remember me</translation>
    </message>
    <message>
        <source>Renewed At</source>
        <translation>Renewed At</translation>
    </message>
    <message>
        <source>Reset instructions have been sent to your email.</source>
        <translation>Reset instructions have been sent to your email.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>Search plans</source>
        <translation>Search plans</translation>
    </message>
    <message>
        <source>Search users</source>
        <translation>Search users</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Security</translation>
    </message>
    <message>
        <source>Select Application</source>
        <translation>Select Application</translation>
    </message>
    <message>
        <source>Selected .exe files will bypass VPN.</source>
        <translation>Selected .exe files will bypass VPN.</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>Servers</translation>
    </message>
    <message>
        <source>Traffic limit</source>
        <translation>Traffic limit</translation>
    </message>
    <message>
        <source>Traffic used</source>
        <translation>Traffic used</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Settings saved. Reconnect VPN to apply changes.</source>
        <translation>Settings saved. Reconnect VPN to apply changes.</translation>
    </message>
    <message>
        <source>Short id</source>
        <translation>Short id</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Sign In</translation>
    </message>
    <message>
        <source>Sign in with email and password or with your access code.</source>
        <translation>Sign in with email and password or with your access code.</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Sign up</translation>
    </message>
    <message>
        <source>Sni</source>
        <translation>Sni</translation>
    </message>
    <message>
        <source>SSH Bin</source>
        <translation>SSH Bin</translation>
    </message>
    <message>
        <source>SSH Config Path</source>
        <translation>SSH Config Path</translation>
    </message>
    <message>
        <source>SSH Key</source>
        <translation>SSH Key</translation>
    </message>
    <message>
        <source>Unchanged (a key is stored)</source>
        <translation>Unchanged (a key is stored)</translation>
    </message>
    <message>
        <source>SSH Timeout</source>
        <translation>SSH Timeout</translation>
    </message>
    <message>
        <source>SSH User</source>
        <translation>SSH User</translation>
    </message>
    <message>
        <source>Started At</source>
        <translation>Started At</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Stripe price id</source>
        <translation>Stripe price id</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>Subscribe</translation>
    </message>
    <message>
        <source>Subscription</source>
        <translation>Subscription</translation>
    </message>
    <message>
        <source>Subscription activated!</source>
        <translation>Subscription activated!</translation>
    </message>
    <message>
        <source>Subscription Dates</source>
        <translation>Subscription Dates</translation>
    </message>
    <message>
        <source>Subscription History</source>
        <translation>Subscription History</translation>
    </message>
    <message>
        <source>Total Traffic</source>
        <translation>Total Traffic</translation>
    </message>
    <message>
        <source>Traffic Limit</source>
        <translation>Traffic Limit</translation>
    </message>
    <message>
        <source>Traffic Used</source>
        <translation>Traffic Used</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Unknown action</source>
        <translation>Unknown action</translation>
    </message>
    <message>
        <source>Unknown Plan</source>
        <translation>Unknown Plan</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>Upgrade Plan</source>
        <translation>Upgrade Plan</translation>
    </message>
    <message>
        <source>Upgrade / Subscribe</source>
        <translation>Upgrade / Subscribe</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Upload Bytes</source>
        <translation>Upload Bytes</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>users</source>
        <translation>users</translation>
    </message>
    <message>
        <source>uuid</source>
        <translation>uuid</translation>
    </message>
    <message>
        <source>VPN cannot start right now</source>
        <translation>VPN cannot start right now</translation>
    </message>
    <message>
        <source>Windows settings</source>
        <translation>Windows settings</translation>
    </message>
    <message>
        <source>Windows settings load error:</source>
        <translation>Windows settings load error:</translation>
    </message>
    <message>
        <source>Xray Bin Path</source>
        <translation>Xray Bin Path</translation>
    </message>
    <message>
        <source>Xray Client UUID</source>
        <translation>Xray Client UUID</translation>
    </message>
    <message>
        <source>Xray Email</source>
        <translation>Xray Email</translation>
    </message>
    <message>
        <source>Xray Stats Server</source>
        <translation>Xray Stats Server</translation>
    </message>
    <message>
        <source>You need to log in first to view or upgrade your subscription.</source>
        <translation>You need to log in first to view or upgrade your subscription.</translation>
    </message>
    <message>
        <source>Installed apps</source>
        <translation>Installed apps</translation>
    </message>
    <message>
        <source>No apps found</source>
        <translation>No apps found</translation>
    </message>
    <message>
        <source>With no apps selected, every app uses VPN.</source>
        <translation>With no apps selected, every app uses VPN.</translation>
    </message>
    <message>
        <source>No programs in this folder</source>
        <translation>No programs in this folder</translation>
    </message>
    <message>
        <source>Only selected apps will use VPN.</source>
        <translation>Only selected apps will use VPN.</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>Search apps</translation>
    </message>
    <message>
        <source>Selected apps will bypass VPN.</source>
        <translation>Selected apps will bypass VPN.</translation>
    </message>
    <message>
        <source>Split tunneling</source>
        <translation>Split tunneling</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Connection error</translation>
    </message>
    <message>
        <source>Loading server</source>
        <translation>Loading server</translation>
    </message>
    <message>
        <source>Preparing</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>Reconnect required</source>
        <translation>Reconnect required</translation>
    </message>
    <message>
        <source>The VPN helper service is not running, so no tunnel can be set up. Start the helper service (see &quot;Helper service&quot; in the README) and try again.</source>
        <translation>The VPN helper service is not running, so no tunnel can be set up. Start the helper service (see &quot;Helper service&quot; in the README) and try again.</translation>
    </message>
    <message>
        <source>The VPN helper service refused to set up the tunnel.</source>
        <translation>The VPN helper service refused to set up the tunnel.</translation>
    </message>
    <message>
        <source>The tunnel engine did not report running in time.</source>
        <translation>The tunnel engine did not report running in time.</translation>
    </message>
    <message>
        <source>The tunnel engine could not be started.</source>
        <translation>The tunnel engine could not be started.</translation>
    </message>
    <message>
        <source>This device has no VPN identity yet. Check the connection to the server and try again.</source>
        <translation>This device has no VPN identity yet. Check the connection to the server and try again.</translation>
    </message>
    <message>
        <source>The server could not be asked whether this device may connect.</source>
        <translation>The server could not be asked whether this device may connect.</translation>
    </message>
    <message>
        <source>The VPN could not be stopped.</source>
        <translation>The VPN could not be stopped.</translation>
    </message>
    <message>
        <source>The chosen server could not be loaded.</source>
        <translation>The chosen server could not be loaded.</translation>
    </message>
    <message>
        <source>The connection failed.</source>
        <translation>The connection failed.</translation>
    </message>
    <message>
        <source>The tunnel stopped unexpectedly.</source>
        <translation>The tunnel stopped unexpectedly.</translation>
    </message>
    <message>
        <source>The server list could not be loaded. Check your internet connection and try again.</source>
        <translation>The server list could not be loaded. Check your internet connection and try again.</translation>
    </message>
    <message>
        <source>Loading servers</source>
        <translation>Loading servers</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Dismiss</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Unavailable</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>Disable this account?</source>
        <translation>Disable this account?</translation>
    </message>
    <message>
        <source>%1 will be signed out and cannot sign in until the account is made active again.</source>
        <translation>%1 will be signed out and cannot sign in until the account is made active again.</translation>
    </message>
    <message>
        <source>Your own account cannot be disabled.</source>
        <translation>Your own account cannot be disabled.</translation>
    </message>
    <message>
        <source>Enter the price as an amount in the chosen currency, such as 9.99.</source>
        <translation>Enter the price as an amount in the chosen currency, such as 9.99.</translation>
    </message>
    <message>
        <source>Traffic limit (bytes)</source>
        <translation>Traffic limit (bytes)</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Daily</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Weekly</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Monthly</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Yearly</translation>
    </message>
    <message>
        <source>One-time</source>
        <translation>One-time</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>No users yet.</source>
        <translation>No users yet.</translation>
    </message>
    <message>
        <source>No plans yet.</source>
        <translation>No plans yet.</translation>
    </message>
    <message>
        <source>No devices yet.</source>
        <translation>No devices yet.</translation>
    </message>
    <message>
        <source>Nothing has been recorded yet.</source>
        <translation>Nothing has been recorded yet.</translation>
    </message>
    <message>
        <source>Nothing matches your search.</source>
        <translation>Nothing matches your search.</translation>
    </message>
    <message>
        <source>Under maintenance</source>
        <translation>Under maintenance</translation>
    </message>
    <message>
        <source>%1 is a launcher script. Split tunnelling matches the program it starts: %2</source>
        <translation>%1 is a launcher script. Split tunnelling matches the program it starts: %2</translation>
    </message>
    <message>
        <source>Reconnecting</source>
        <translation>Reconnecting</translation>
    </message>
    <message>
        <source>Traffic blocked</source>
        <translation>Traffic blocked</translation>
    </message>
    <message>
        <source>Reconnecting… Your traffic is blocked until the VPN is back.</source>
        <translation>Reconnecting… Your traffic is blocked until the VPN is back.</translation>
    </message>
    <message>
        <source>The VPN is not running, and your traffic is blocked until it is back. Reconnect, or disconnect to use the network without the VPN.</source>
        <translation>The VPN is not running, and your traffic is blocked until it is back. Reconnect, or disconnect to use the network without the VPN.</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>No server selected</source>
        <translation>No server selected</translation>
    </message>
    <message>
        <source>Show window</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Vesk VPN is still running</source>
        <translation>Vesk VPN is still running</translation>
    </message>
    <message>
        <source>The VPN stays connected. Use the tray icon to open the window or to quit.</source>
        <translation>The VPN stays connected. Use the tray icon to open the window or to quit.</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Connected to %1</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>Connection lost</translation>
    </message>
    <message>
        <source>Reconnecting to %1</source>
        <translation>Reconnecting to %1</translation>
    </message>
    <message>
        <source>Reconnected to %1</source>
        <translation>Reconnected to %1</translation>
    </message>
    <message>
        <source>Could not connect</source>
        <translation>Could not connect</translation>
    </message>
    <message>
        <source>General settings</source>
        <translation>General settings</translation>
    </message>
    <message>
        <source>Window and tray</source>
        <translation>Window and tray</translation>
    </message>
    <message>
        <source>Keep the VPN running in the tray when the window is closed</source>
        <translation>Keep the VPN running in the tray when the window is closed</translation>
    </message>
    <message>
        <source>This desktop shows no tray icons: closing the window ends the program.</source>
        <translation>This desktop shows no tray icons: closing the window ends the program.</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>When the VPN connects</source>
        <translation>When the VPN connects</translation>
    </message>
    <message>
        <source>When the tunnel is lost or reconnects</source>
        <translation>When the tunnel is lost or reconnects</translation>
    </message>
    <message>
        <source>When a connect fails</source>
        <translation>When a connect fails</translation>
    </message>
    <message>
        <source>Start-up</source>
        <translation>Start-up</translation>
    </message>
    <message>
        <source>Start Vesk VPN when I log in</source>
        <translation>Start Vesk VPN when I log in</translation>
    </message>
    <message>
        <source>Connect to the last server on start</source>
        <translation>Connect to the last server on start</translation>
    </message>
    <message>
        <source>Search servers</source>
        <translation>Search servers</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Sort by</translation>
    </message>
    <message>
        <source>Latency</source>
        <translation>Latency</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>Unreachable</translation>
    </message>
    <message>
        <source>Latency is measured while disconnected</source>
        <translation>Latency is measured while disconnected</translation>
    </message>
    <message>
        <source>Add to favourites</source>
        <translation>Add to favourites</translation>
    </message>
    <message>
        <source>Remove from favourites</source>
        <translation>Remove from favourites</translation>
    </message>
    <message>
        <source>No server matches the search</source>
        <translation>No server matches the search</translation>
    </message>
    <message>
        <source>This server needs a subscription: choose a plan to use it.</source>
        <translation>This server needs a subscription: choose a plan to use it.</translation>
    </message>
    <message>
        <source>This server needs a subscription: sign in and choose a plan to use it.</source>
        <translation>This server needs a subscription: sign in and choose a plan to use it.</translation>
    </message>
    <message>
        <source>%1 % of the traffic used</source>
        <translation>%1 % of the traffic used</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Diagnostics</translation>
    </message>
    <message>
        <source>Copy diagnostics</source>
        <translation>Copy diagnostics</translation>
    </message>
    <message>
        <source>Diagnostics copied to the clipboard</source>
        <translation>Diagnostics copied to the clipboard</translation>
    </message>
    <message>
        <source>Recent log</source>
        <translation>Recent log</translation>
    </message>
    <message>
        <source>Helper service</source>
        <translation>Helper service</translation>
    </message>
    <message>
        <source>Reachable</source>
        <translation>Reachable</translation>
    </message>
    <message>
        <source>Not reachable</source>
        <translation>Not reachable</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Link copied</source>
        <translation>Link copied</translation>
    </message>
    <message>
        <source>No web browser could be opened. Copy the payment link below and open it in your browser; this page notices the payment once it is made.</source>
        <translation>No web browser could be opened. Copy the payment link below and open it in your browser; this page notices the payment once it is made.</translation>
    </message>
    <message>
        <source>Change plan</source>
        <translation>Change plan</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>Unlimited</translation>
    </message>
    <message>
        <source>Showing the servers saved from the last visit; they can still be picked.</source>
        <translation>Showing the servers saved from the last visit; they can still be picked.</translation>
    </message>
    <message>
        <source>Add the program it starts</source>
        <translation>Add the program it starts</translation>
    </message>
    <message>
        <source>%1 is a launcher script, which split tunnelling cannot match. Choose the program it starts instead.</source>
        <translation>%1 is a launcher script, which split tunnelling cannot match. Choose the program it starts instead.</translation>
    </message>
</context>
<context>
    <name>FailureWords</name>
    <message>
        <source>Wrong e-mail or password.</source>
        <translation>Wrong e-mail or password.</translation>
    </message>
    <message>
        <source>This access code is not valid.</source>
        <translation>This access code is not valid.</translation>
    </message>
    <message>
        <source>An account with this e-mail already exists.</source>
        <translation>An account with this e-mail already exists.</translation>
    </message>
    <message>
        <source>Enter a valid e-mail address.</source>
        <translation>Enter a valid e-mail address.</translation>
    </message>
    <message>
        <source>The password must be at least 8 characters long.</source>
        <translation>The password must be at least 8 characters long.</translation>
    </message>
    <message>
        <source>Enter your name.</source>
        <translation>Enter your name.</translation>
    </message>
    <message>
        <source>This device is registered to another account.</source>
        <translation>This device is registered to another account.</translation>
    </message>
    <message>
        <source>The free plan needs no payment.</source>
        <translation>The free plan needs no payment.</translation>
    </message>
    <message>
        <source>This plan cannot be bought at the moment.</source>
        <translation>This plan cannot be bought at the moment.</translation>
    </message>
    <message>
        <source>Your account may not do this.</source>
        <translation>Your account may not do this.</translation>
    </message>
    <message>
        <source>The sign-in details were not accepted. Check them and try again.</source>
        <translation>The sign-in details were not accepted. Check them and try again.</translation>
    </message>
    <message numerus="yes">
        <source>Too many attempts. Try again in %n second(s).</source>
        <translation>
            <numerusform>Too many attempts. Try again in %n second.</numerusform>
            <numerusform>Too many attempts. Try again in %n seconds.</numerusform>
        </translation>
    </message>
    <message>
        <source>Too many attempts. Wait a moment and try again.</source>
        <translation>Too many attempts. Wait a moment and try again.</translation>
    </message>
    <message>
        <source>This account has been disabled. Contact support for help.</source>
        <translation>This account has been disabled. Contact support for help.</translation>
    </message>
    <message>
        <source>Your session has ended. Please sign in again.</source>
        <translation>Your session has ended. Please sign in again.</translation>
    </message>
    <message>
        <source>Can&apos;t reach the Vesk service. Your internet may be fine; try again shortly.</source>
        <translation>Can&apos;t reach the Vesk service. Your internet may be fine; try again shortly.</translation>
    </message>
    <message>
        <source>The Vesk service did not answer in time. Try again shortly.</source>
        <translation>The Vesk service did not answer in time. Try again shortly.</translation>
    </message>
    <message>
        <source>The Vesk service ran into a problem. Try again later.</source>
        <translation>The Vesk service ran into a problem. Try again later.</translation>
    </message>
    <message>
        <source>The Vesk service sent an answer this app cannot read. Try again later.</source>
        <translation>The Vesk service sent an answer this app cannot read. Try again later.</translation>
    </message>
    <message>
        <source>The Vesk service did not accept this request.</source>
        <translation>The Vesk service did not accept this request.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Something went wrong. Please try again.</translation>
    </message>
</context>
<context>
    <name>SubscriptionScreen</name>
    <message>
        <source>The payment page address is not safe to open.</source>
        <translation>The payment page address is not safe to open.</translation>
    </message>
</context>
</TS>
