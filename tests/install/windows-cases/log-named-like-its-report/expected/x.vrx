04/03 09:00:00 T-Mail 2.60/DOS started
04/03 09:00:01 Waiting for a call
04/03 21:00:00 Exit, errorlevel 0
