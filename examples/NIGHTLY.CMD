@echo off
rem The nightly statistics of a mailer's log, for the Task Scheduler shortly after midnight:
rem
rem   NIGHTLY.CMD [LOG [ARCHIVE]]
rem
rem LOG      the mailer's log, named as vornex.exe takes it; C:\FIDO\T-MAIL.LOG when none is
rem          given. The report (the log's name with .VRX) is written beside it.
rem ARCHIVE  optional: a folder where each day's report is kept as YYYY-MM-DD.VRX, and beside it
rem          the report as a web page, YYYY-MM-DD.html. The month of that day is summed up there
rem          too, each night afresh, by vornex-summary.exe, against the month before: YYYY-MM.TXT
rem          (the posting, code page 437), YYYY-MM.utf8.txt (the same as UTF-8, for a browser),
rem          YYYY-MM.html (the web page, linking the index, the months before and after and the
rem          days' pages) and YYYY-MM.csv (the table of its days); index.html is a table of the
rem          twelve newest months, each linking its page and posting. Each file is written fresh
rem          in ARCHIVE and renamed into place.
rem
rem The day is yesterday by the programs' own clock: vornex-summary.exe tells its date, as
rem YYYY-MM-DD (the DATE variable of cmd is written in the words of the locale). A day too busy
rem for vornex.exe (Runtime error 203) is made again with vornex-pm.exe.
rem
rem Exit status 0 when the day's report was made; a day without sessions or links is reported
rem too. Exit status 1 when no report was made (the log is missing, a fatal stop), or it or the
rem month's summary could not be kept. Each problem and each day without activity adds one line,
rem beginning with the day, to VORNEX.ERR beside this file, and so does what the programs say on
rem standard error. A fatal stop is named there in the program's words and what its number
rem means: "2026-03-14 no report: Runtime error 5 at creating C:\FIDO\T-MAIL.VRX. (access
rem denied), exit status 5".
rem
rem What the job for cron (nightly.sh) does and this one cannot:
rem - cmd cannot trap Ctrl-C or the Task Scheduler ending the task. A job stopped midway leaves
rem   LAST.OUT and LAST.ERR beside this file, which the next night's run writes over, and may
rem   leave a fresh file ~nightly-*.tmp in ARCHIVE (never under a kept file's name), which the
rem   next night's run removes.
rem - The month is summed up from the log vornex.exe read, not from logs rotated from it: the
rem   file times cmd shows, which would tell which of them the month began in, are in the words
rem   of the locale.
rem - The report is copied by its name: cmd cannot tell a link planted there.
rem - Files in ARCHIVE take the permissions the folder gives them.
setlocal enableextensions disabledelayedexpansion
set "VORNEX=%~dp0"
set "ERRLOG=%~dp0VORNEX.ERR"
set "CONSOLE=%~dp0LAST.OUT"
set "ERRORS=%~dp0LAST.ERR"
set "LOG=C:\FIDO\T-MAIL.LOG"
if not "%~1"=="" set "LOG=%~1"
set "ARCHIVE=%~2"
set "DAY=????-??-??"
set "NOTE=%DAY% no report: usage: NIGHTLY.CMD [LOG [ARCHIVE]]"
if not "%~3"=="" goto fail
rem A folder named with a "\" at its end (not a drive's root) is the same folder.
if not defined ARCHIVE goto yesterday
if "%ARCHIVE:~-1%"=="\" if not "%ARCHIVE:~-2,1%"==":" set "ARCHIVE=%ARCHIVE:~0,-1%"

:yesterday
rem The date column of a one-day summary of no log at all is the day that has just ended.
set "DAY="
"%VORNEX%vornex-summary.exe" --days 1 --format csv - < nul > "%CONSOLE%" 2> nul
for /f "usebackq skip=1 delims=," %%d in ("%CONSOLE%") do if not defined DAY set "DAY=%%d"
echo %DAY%| findstr /r /x "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]" > nul && goto run
set "DAY=????-??-??"
set "NOTE=%DAY% no report: vornex-summary.exe cannot tell yesterday's date"
goto fail

:run
rem The console of the run goes to LAST.OUT, for telling a fatal stop from an empty day: both may
rem end with 2, 3, 4 or 5, but only a fatal stop ends with "Runtime error".
"%VORNEX%vornex.exe" -1 "%LOG%" > "%CONSOLE%" 2> "%ERRORS%"
set "STATUS=%ERRORLEVEL%"
call :pass_on
if not "%STATUS%"=="203" goto ran
set "NOTE=%DAY% was too busy for vornex.exe: the report made with vornex-pm.exe"
call :note
"%VORNEX%vornex-pm.exe" -1 "%LOG%" > "%CONSOLE%" 2> "%ERRORS%"
set "STATUS=%ERRORLEVEL%"
call :pass_on

:ran
call :fatal_stop
if errorlevel 1 goto fail
set "NOTE="
if "%STATUS%"=="0" goto keep
if "%STATUS%"=="3" set "NOTE=%DAY% no time on line (exit status 3)"
if "%STATUS%"=="4" set "NOTE=%DAY% no sessions (exit status 4)"
if "%STATUS%"=="5" set "NOTE=%DAY% no links (exit status 5)"
if defined NOTE call :note
if defined NOTE goto keep
set "NOTE=%DAY% no report: vornex.exe ended with exit status %STATUS%"
if "%STATUS%"=="2" set "NOTE=%DAY% no report: the log %LOG% was not found, exit status 2"
goto fail

:keep
if not defined ARCHIVE goto done
rem The console names the report and the log as vornex.exe found them.
set "REPORT="
set "LOGFILE="
for /f "usebackq tokens=1,* delims=:" %%a in ("%CONSOLE%") do (
  if "%%a"=="   Statistics " if not defined REPORT set "REPORT=%%b"
  if "%%a"=="   Using log  " if not defined LOGFILE set "LOGFILE=%%b"
)
if defined REPORT set "REPORT=%REPORT:~1%"
if defined LOGFILE set "LOGFILE=%LOGFILE:~1%"
if not defined LOGFILE set "LOGFILE=%LOG%"
if not exist "%ARCHIVE%\*" mkdir "%ARCHIVE%" 2> nul
set "NOTE=%DAY% not kept: the archive %ARCHIVE% is not a folder that can be made"
if not exist "%ARCHIVE%\*" goto fail
rem The fresh files of a run that was stopped.
del /q "%ARCHIVE%\~nightly-*.tmp" 2> nul

set "NOTE=%DAY% not kept: the report %REPORT% could not be kept in %ARCHIVE%"
if not defined REPORT goto fail
call :fresh_name
copy /b "%REPORT%" "%FRESH%" > nul 2>&1
if errorlevel 1 goto not_kept
call :into_place "%DAY%.VRX"
if errorlevel 1 goto fail

set "NOTE=%DAY% not kept: the web page of the report could not be kept in %ARCHIVE%"
call :fresh_name
"%VORNEX%vornex-view.exe" --html "%ARCHIVE%\%DAY%.VRX" > "%FRESH%" 2> "%ERRORS%"
set "VIEWED=%ERRORLEVEL%"
if not "%VIEWED%"=="0" call :pass_on
if not "%VIEWED%"=="0" goto not_kept
call :into_place "%DAY%.html"
if errorlevel 1 goto fail

rem The month so far (the whole month after its last day); vornex-summary.exe writes each file
rem fresh and renames it into place itself.
set "MONTH=%DAY:~0,7%"
call :month_summary text "%MONTH%.TXT"
if errorlevel 1 goto fail
call :month_summary text "%MONTH%.utf8.txt" --utf8
if errorlevel 1 goto fail
call :month_summary html "%MONTH%.html" --links
if errorlevel 1 goto fail
call :month_summary csv "%MONTH%.csv" --table days
if errorlevel 1 goto fail

rem The index of the archive's twelve newest months, each linking its page and posting.
set "NOTE=%DAY% not kept: the index %ARCHIVE%\index.html could not be written"
"%VORNEX%vornex-summary.exe" --index "%ARCHIVE%" -o "%ARCHIVE%\index.html" 2> "%ERRORS%"
set "INDEXED=%ERRORLEVEL%"
call :pass_on
if not "%INDEXED%"=="0" goto fail

:done
del "%CONSOLE%" "%ERRORS%" 2> nul
exit /b 0

:not_kept
del "%FRESH%" 2> nul
:fail
call :note
del "%CONSOLE%" "%ERRORS%" 2> nul
exit /b 1

rem :note adds NOTE to VORNEX.ERR as one line. It goes through a FOR variable, so that no
rem character of a path in it means anything to cmd: an ampersand, a bar, brackets.
:note
for /f "delims=" %%n in ("%NOTE%") do >> "%ERRLOG%" echo %%n
exit /b 0

rem :pass_on adds what the program said on standard error (LAST.ERR) to VORNEX.ERR; with an
rem argument, leaving out the lines that hold it.
:pass_on
for %%f in ("%ERRORS%") do if %%~zf==0 exit /b 0
if "%~1"=="" type "%ERRORS%" >> "%ERRLOG%"
if not "%~1"=="" findstr /v /c:"%~1" "%ERRORS%" >> "%ERRLOG%"
exit /b 0

rem :fatal_stop tells whether the console's last line is a fatal stop, "Runtime error N at ..."
rem (after a section's label or the progress line's CR as the case may be), and if so sets NOTE
rem to it and what N means, and ends with 1.
:fatal_stop
set "LAST="
for /f "usebackq delims=" %%l in ("%CONSOLE%") do set "LAST=%%l"
if not defined LAST exit /b 0
set "STOP=%LAST:*Runtime error =%"
if "%STOP%"=="%LAST%" exit /b 0
set "NUMBER="
for /f "tokens=1,2" %%n in ("%STOP%") do if "%%o"=="at" set "NUMBER=%%n"
if not defined NUMBER exit /b 0
for /f "delims=0123456789" %%x in ("%NUMBER%") do exit /b 0
set "WORDS=error %NUMBER%"
if "%NUMBER%"=="2" set "WORDS=file not found"
if "%NUMBER%"=="3" set "WORDS=path not found"
if "%NUMBER%"=="4" set "WORDS=too many open files"
if "%NUMBER%"=="5" set "WORDS=access denied"
if "%NUMBER%"=="100" set "WORDS=disk read error"
if "%NUMBER%"=="101" set "WORDS=disk write error"
if "%NUMBER%"=="103" set "WORDS=file not open"
if "%NUMBER%"=="203" set "WORDS=heap exhausted"
set "NOTE=%DAY% no report: Runtime error %STOP% (%WORDS%), exit status %STATUS%"
exit /b 1

rem :fresh_name sets FRESH to a name in ARCHIVE that no file has.
:fresh_name
set "FRESH=%ARCHIVE%\~nightly-%RANDOM%%RANDOM%.tmp"
if exist "%FRESH%" goto fresh_name
exit /b 0

rem :into_place NAME renames FRESH to NAME in ARCHIVE, over the file of that name; a folder
rem there is refused (the file would go into it). FRESH is gone either way.
:into_place
if exist "%ARCHIVE%\%~1\*" goto not_placed
move /y "%FRESH%" "%ARCHIVE%\%~1" > nul 2>&1
if not errorlevel 1 exit /b 0
:not_placed
del "%FRESH%" 2> nul
exit /b 1

rem :month_summary FORMAT NAME [OPTION VALUE]: the month in that format as NAME in ARCHIVE. The
rem log's having no line of a mailer's log vornex.exe has said already.
:month_summary
"%VORNEX%vornex-summary.exe" --month %MONTH% --format %1 %3 %4 -o "%ARCHIVE%\%~2" "%LOGFILE%" 2> "%ERRORS%"
if errorlevel 1 goto month_not_written
call :pass_on "holds no line of a mailer's log"
exit /b 0
:month_not_written
call :pass_on
set "NOTE=%DAY% not kept: the summary of %MONTH% could not be written to %ARCHIVE%\%~2"
exit /b 1
