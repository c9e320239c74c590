#!/usr/bin/env bash
# Whole-process figures beside the peer picker; see compare.py.
exec python3 "$(dirname "$0")/compare.py" "$@"
