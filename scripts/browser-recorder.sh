#!/usr/bin/env bash
# Stands in for xdg-open during tests: records every address it is handed.
printf '%s\n' "$*" >> "${MORVANE_BROWSER_LOG:-/tmp/morvane-browser.log}"
