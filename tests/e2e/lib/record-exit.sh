#!/bin/sh
# Runs the app as WebKitWebDriver starts it and writes its exit status to $NORVANE_E2E_STATUS,
# since the driver does not report how the program ended.
"$NORVANE_E2E_APP" "$@"
status=$?
echo "$status" > "$NORVANE_E2E_STATUS.tmp" && mv "$NORVANE_E2E_STATUS.tmp" "$NORVANE_E2E_STATUS"
exit "$status"
