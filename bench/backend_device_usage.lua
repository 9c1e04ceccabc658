-- wrk script: POST /api/device/usage for the demo device, as the client's usage poll does.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"device_uid":"demo-device-0001"}'
