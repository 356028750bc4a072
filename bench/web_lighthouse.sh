#!/usr/bin/env bash
# Lighthouse (12.2.3, from bench/lighthouse's own lock file) on the built web
# app, served from build/web/ on loopback, in Debian's Chromium: its mobile
# and its desktop configuration. Prints the four scores of each.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${FEHDOMAT_LIGHTHOUSE_PORT:-8097}
(cd bench/lighthouse && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; })
# In a session of its own, so that the server and its children go together.
setsid bash -c "cd web && exec npx vite preview --host 127.0.0.1 --port $port --strictPort" >/dev/null 2>&1 &
server=$!
trap 'kill -- -$server 2>/dev/null || true' EXIT
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/" >/dev/null && break; sleep 0.1; done
out=$(mktemp -d)
for preset in mobile desktop; do
  extra=()
  [ "$preset" = desktop ] && extra=(--preset=desktop)
  CHROME_PATH=${FEHDOMAT_CHROMIUM:-/usr/bin/chromium} bench/lighthouse/node_modules/.bin/lighthouse \
    "http://127.0.0.1:$port/" "${extra[@]}" --quiet --output=json --output-path="$out/$preset.json" \
    --only-categories=performance,accessibility,best-practices,seo \
    --chrome-flags="--headless=new --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking --disable-component-update --disable-sync"
  node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const c = r.categories;
    const scores = Object.values(c).map((x) => `${x.title} ${Math.round(x.score * 100)}`).join(", ");
    console.log(`Lighthouse (${process.argv[2]}): ${scores} (targets: performance ≥ 95, accessibility 100, best practices 100)`);
    for (const x of Object.values(c)) for (const ref of x.auditRefs) {
      const a = r.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 1) console.log(`  ${x.title}: ${a.id} ${a.score} ${a.displayValue ?? ""}`);
    }' "$out/$preset.json" "$preset"
done
rm -rf "$out"
