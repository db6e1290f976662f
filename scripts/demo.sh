#!/usr/bin/env bash
# The demo from a built tree (./quorix demo runs this after building): seeds the demo database
# once, starts the translation service qz-idiox, then opens the panel through quorix-menu in online
# mode on the in-process server, and stops the service when the panel closes. With a screen the
# application server also listens on 127.0.0.1:8211 for the indicator pages that "Ver
# Indicadores" opens. On a machine without a screen it saves the panel to panel.png and prints
# the grid as a table. QUORIX_DEMO_USER=DEMOEN
# opens the panel as the demo user's English-speaking twin. --form NAME opens that maintenance
# window instead (frmIgVaria, frmIgIndic, frmBiEmple, frmNmContr); without a screen it is saved to
# NAME.png and its grid printed.
set -euo pipefail
BUILD="$(cd "$1" && pwd)"; shift
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QUORIX_HOME="${QUORIX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/quorix}"
mkdir -p "$QUORIX_HOME"
DB="$QUORIX_HOME/demo.sqlite"
# The demo data is laid out around this date: the server's clock stands still there.
AS_OF="2024-12-15T09:00:00"
export QUORIX_SERVER_SETTINGS="$QUORIX_HOME/demo-appserver.ini"
QZ="$BUILD/apps/qz/qz"

if [ ! -f "$DB" ]; then
  echo "seeding the demo database $DB" >&2
  "$QZ" seed --db "$DB" --demo --settings "$QUORIX_SERVER_SETTINGS" >&2
fi
grep -q '^as_of' "$QUORIX_SERVER_SETTINGS" 2>/dev/null || echo "as_of = $AS_OF" >> "$QUORIX_SERVER_SETTINGS"
# Help (Ctrl+F1) shows the pages of this tree, as the desktop package's help.ini does its own.
if [ ! -f "$QUORIX_HOME/Version/help.ini" ]; then
  mkdir -p "$QUORIX_HOME/Version"
  sed "s|@QUORIX_FULL_INSTALL_DATADIR@|$ROOT/help|" "$ROOT/help/help.ini.in" >"$QUORIX_HOME/Version/help.ini"
fi

# The translation service of the seeded data (GN_WEBSE) on its port, with the definitions of the
# demo's windows; the panel of a user whose language it serves opens translated.
IDIOX_PORT=8213
"$BUILD/apps/qz-idiox/qz-idiox" --folder "$ROOT/apps/qz-idiox/definitions" \
  --listen "127.0.0.1:$IDIOX_PORT" >/dev/null &
IDIOX_PID=$!
trap 'kill "$IDIOX_PID" 2>/dev/null || true; wait "$IDIOX_PID" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$IDIOX_PORT") 2>/dev/null && break
  kill -0 "$IDIOX_PID" 2>/dev/null || { echo "qz-idiox did not start: the panel stays untranslated" >&2; break; }
  sleep 0.1
done

# The demo user of the seeded data (DEMO, or DEMOEN for the English panel).
DEMO_USER="${QUORIX_DEMO_USER:-DEMO}"
export QZ_PASSWORD="${QZ_PASSWORD:-quorix-demo}"
# The menu opens online unless --history asks for the stored history.
MENU=("$BUILD/bin/quorix-menu" --user "$DEMO_USER" --company 1 --type D --db "$DB"
      --plugin "$BUILD/lib/libQZelmi.so")

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # "&Ver Indicadores" opens the indicator pages, which the application server's listener serves
  # on the address registered for QCardo (a database seeded before it may name another).
  WEB_PORT=8211
  "$QZ" setting program --db "$DB" --launch "http://127.0.0.1:$WEB_PORT/qcardo/indicadores?K=" QCardo >/dev/null
  "$QZ" serve --db "$DB" --listen "127.0.0.1:$WEB_PORT" --settings "$QUORIX_SERVER_SETTINGS" 2>/dev/null >/dev/null &
  WEB_PID=$!
  trap 'kill "$IDIOX_PID" "$WEB_PID" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
  "${MENU[@]}" "$@"
  exit
fi

# The window asked for with --form NAME (or --form=NAME), if any.
FORM=""
prev=""
for arg in "$@"; do
  [ "$prev" = "--form" ] && FORM="$arg"
  case "$arg" in --form=*) FORM="${arg#--form=}" ;; esac
  prev="$arg"
done

if [ -n "$FORM" ]; then
  case "$FORM" in
    *[!A-Za-z0-9_]*) echo "not a window name: $FORM" >&2; exit 2 ;;
  esac
  SHOT="$ROOT/$FORM.png"
  echo "no display: rendering $FORM offscreen to $SHOT" >&2
  rm -f "$SHOT"
  "${MENU[@]}" "$@" --png "$SHOT"
  [ -f "$SHOT" ] || { echo "the window $FORM did not open" >&2; exit 1; }
  echo "$FORM.png written; the grid of $FORM in company 1 as the window shows it:" >&2
  "$QZ" form "$FORM" --db "$DB" --user "$DEMO_USER" --company 1 --format tsv | column -t -s $'\t'
  exit
fi

echo "no display: rendering the panel offscreen to $ROOT/panel.png" >&2
rm -f "$ROOT/panel.png"
"${MENU[@]}" "$@" --png "$ROOT/panel.png"
[ -f "$ROOT/panel.png" ] || { echo "the panel did not open" >&2; exit 1; }
echo "panel.png written; the panel of company 1 as the window shows it:" >&2
"$QZ" panel --db "$DB" --user "$DEMO_USER" --company 1 --online --as-of "$AS_OF" --format tsv |
  column -t -s $'\t'
