#!/bin/sh
# makensis as CPack runs it (CPACK_NSIS_EXECUTABLE), with the clock stopped at
# SOURCE_DATE_EPOCH: makensis gives the plug-ins it copies into an installer the time at
# which it copied them, which would make two installers of one source differ.
set -eu
date=$(date -u -d "@${SOURCE_DATE_EPOCH:?is set by packaging/cpack/SourceDateEpoch.cmake}" '+%Y-%m-%d %H:%M:%S')
TZ=UTC exec faketime -f "$date" makensis "$@"
