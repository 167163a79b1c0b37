#!/bin/sh
# The disc's automatic start on Linux: desktops that follow the freedesktop autostart rules offer
# to run this file from the root of an inserted disc, after asking the user. It starts the disc's
# SETUP.EXE through mvrun when the suite is installed, and says what to install when it is not.
disc=$(cd "$(dirname "$0")" && pwd)
if command -v mvrun >/dev/null 2>&1; then
    exec mvrun --cdrom "$disc" 'E:\SETUP.EXE'
fi
message="The set-up of this disc runs on Linux through mvrun, which is not installed. Install the mvsuite package (sudo apt install ./mvsuite_*.deb), then insert the disc again."
if command -v zenity >/dev/null 2>&1; then
    zenity --info --title="Set-up" --text="$message"
elif command -v kdialog >/dev/null 2>&1; then
    kdialog --title "Set-up" --msgbox "$message"
elif command -v xmessage >/dev/null 2>&1; then
    xmessage -center "$message"
fi
echo "$message" >&2
exit 1
