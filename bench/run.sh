#!/usr/bin/env bash
# Builds the benchmarks if needed, makes the test databases once, then runs every benchmark and
# prints each figure beside its baseline. Settings: BUILD_DIR (default build/), BENCH_DATA
# (default /tmp/personnel-bench), EMPLOYEES, WAGES, TRAINING; FRESH=1 makes the databases again;
# STARTUP_SIZES (default "10000 100000 1000000") the row counts of the start-up figures;
# STARTUP_ROUNDS (default 9) the rounds of the login window and its two baselines;
# BENCH_ONLY runs only the benchmarks whose title contains it.
# CRASH_KILLS (default 200) for the crash test.
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$ROOT/build}
DATA=${BENCH_DATA:-/tmp/personnel-bench}
EMPLOYEES=${EMPLOYEES:-100000}
WAGES=${WAGES:-1000000}
TRAINING=${TRAINING:-200000}
BIN=$BUILD/bin

[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" >/dev/null || exit 1
# Only the bench-* executables (and what they link), so that work in progress elsewhere cannot stop them.
targets=$(cmake --build "$BUILD" --target help 2>/dev/null | sed -n 's/^\.\.\. \(bench-[A-Za-z0-9_-]*\).*/\1/p')
[ -n "$targets" ] || targets=all
cmake --build "$BUILD" -j"$(nproc)" --target $targets >"$BUILD/bench-build.log" 2>&1 \
    || { tail -30 "$BUILD/bench-build.log" >&2; echo "build failed, see $BUILD/bench-build.log" >&2; exit 1; }
command -v sqlite3 >/dev/null || echo "note: the baselines need the sqlite3 shell (Debian package sqlite3)" >&2

schema() { sqlite3 "$1" "SELECT type, name, sql FROM sqlite_master ORDER BY type, name"; }

# database FILE ARGS...: generated once and kept; bench-generate never writes over a file. A file
# made under another schema (before an index was added, say) is made again.
database() {
    local file=$1; shift
    if [ -f "$file" ] && command -v sqlite3 >/dev/null; then
        local probe=$file.probe
        rm -f "$probe"
        "$BIN/bench-generate" "$probe" --employees 1 >/dev/null || exit 1
        if [ "$(schema "$probe")" != "$(schema "$file")" ]; then
            echo "note: $file has another schema than the program's; making it again" >&2
            rm -f "$file"
        fi
        rm -f "$probe"
    fi
    if [ "${FRESH:-0}" = 1 ] || [ ! -f "$file" ]; then
        mkdir -p "$(dirname "$file")" && rm -f "$file" "$file.part"
        "$BIN/bench-generate" "$file.part" "$@" && mv "$file.part" "$file" || exit 1
    fi
}

failures=0
# bench TITLE COMMAND [ARGS...]: one benchmark under a heading; a failure is counted and the rest still run.
bench() {
    local title=$1; shift
    case $title in *"${BENCH_ONLY:-}"*) ;; *) return 0 ;; esac
    printf '\n== %s\n' "$title"
    "$@" || { echo "!! failed (exit $?): $title"; failures=$((failures + 1)); }
}

DB=$DATA/e$EMPLOYEES-w$WAGES-t$TRAINING.mdb
# Only when a benchmark that reads it runs.
case "bound view: employee screens wage screens server beside the file" in *"${BENCH_ONLY:-}"*)
    database "$DB" --employees "$EMPLOYEES" --wages "$WAGES" --training "$TRAINING" ;;
esac
ONE=E050000 # an employee in the middle of the generated numbers
# The report benchmark's own small files: the full listing prints one employee a page.
for n in 10 100 5000; do database "$DATA/reports-e$n.mdb" --employees "$n" --wages 0 --training 0; done

# ---- benchmarks, one line each ----------------------------------------------------------------
bench "bound view: every employee"             "$BIN/bench-boundview" "$DB" "select * from mang"
bench "bound view: every wage row"             "$BIN/bench-boundview" "$DB" "select * from gz"
bench "bound view: wage records grid"          "$BIN/bench-boundview" "$DB" "select 编号,员工编号,补贴,底薪,房贴,加班费,奖金,住房公积金,养老金,医疗保险,所得税,计发时间 from gz"
bench "bound view: every training record"      "$BIN/bench-boundview" "$DB" "select * from zgjlcj"
bench "bound view: one employee's wage rows"   "$BIN/bench-boundview" "$DB" "select * from gz where 员工编号 = ?" --param "$ONE"
bench "bound view: wage query on one employee" "$BIN/bench-boundview" "$DB" "select * from gztj where 员工编号 = ?" --param "$ONE"
bench "bound view: one employee's training"    "$BIN/bench-boundview" "$DB" "select * from zgjlcj where 员工编号 = ?" --param "$ONE"
bench "employee screens"                     "$BIN/bench-employee-screens" "$DB" --employee "$ONE"
bench "wage screens"                         "$BIN/bench-wage-screens" "$DB" --employee "$ONE"
bench "training screens"                     "$BIN/bench-training-screens" "$DB" --employee "$ONE"
bench "reports: full listing to PDF, preview"  "$BIN/bench-reports" "$DATA/reports-e100.mdb" "$DATA/reports-e5000.mdb" "$DATA/reports-e10.mdb"
bench "query screens"                        "$BIN/bench-query-screens" "$DB" --employee "$ONE"

# ---- from process start to the grid painted -----------------------------------------------------
# The median of five starts, each timed from just before the process is started, beside the sqlite3
# shell started the same way to print the same query's first 50 rows, and a bare Qt window; the
# login window also beside a bare window with its caption (any text costs the font configuration,
# a face and shaping, which a bare window never pays): these three started in turn, nine rounds.
now_ns() { date +%s%N; }
startup_ms() { # startup_ms SCREEN FILE: one start of bench-startup
    "${STARTUP_BIN:-$BIN/bench-startup}" "$(now_ns)" "$@" 2>>"$BUILD/bench-startup.log" \
        || { echo "bench-startup $* failed, see $BUILD/bench-startup.log" >&2; return 1; }
}
shell_ms() { # shell_ms FILE QUERY: one start of the sqlite3 shell
    local start end
    start=$(now_ns)
    sqlite3 "$1" "$2" >/dev/null || return 1
    end=$(now_ns)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'
}
median5() { # median5 COMMAND...: the median of five runs' printed milliseconds
    local runs=() i value
    for i in 1 2 3 4 5; do
        value=$("$@") || return 1
        runs+=("$value")
    done
    printf '%s\n' "${runs[@]}" | sort -g | sed -n 3p
}
startup_medians() { # startup_medians FILE SCREEN...: STARTUP_ROUNDS rounds (default 9), each screen once a round in turn; each one's median
    local file=$1 rounds=${STARTUP_ROUNDS:-9} round screen value
    shift
    local -A runs=()
    for round in $(seq "$rounds"); do
        for screen in "$@"; do
            value=$(startup_ms "$screen" "$file") || return 1
            runs[$screen]+="$value "
        done
    done
    for screen in "$@"; do
        printf '%s\n' ${runs[$screen]} | sort -g | sed -n "$(((rounds + 1) / 2))p"
    done
}
startup() {
    local bare="" caption size file screen table query ms counted shell
    for size in ${STARTUP_SIZES:-10000 100000 1000000}; do
        file=$DATA/startup-$size.mdb
        database "$file" --employees "$size" --wages "$size" --training "$size"
        if [ -z "$bare" ]; then
            ms=$(startup_medians "$file" bare caption login) || return 1
            read -r bare caption ms <<<"$(echo $ms)"
            echo "bare Qt window painted: $bare ms"
            awk -v m="$ms" -v b="$bare" -v c="$caption" 'BEGIN {
                printf "login window, start to painted: %.1f ms (baseline: bare window %.1f ms; ratio %.2f; bare window with the login caption %.1f ms; ratio %.2f)\n", m, b, m / b, c, m / c }'
        fi
        for screen in form1 frmgz form9 form13; do
            case $screen in
            form1) table=mang; query="select * from mang limit 50" ;;
            frmgz) table=gz; query="select 编号,员工编号,补贴,底薪,房贴,加班费,奖金,住房公积金,养老金,医疗保险,所得税,计发时间 from gz limit 50" ;;
            form9) table=gztj; query="select * from gztj limit 50" ;;
            form13) table=zgjlcj; query="select * from zgjlcj limit 50" ;;
            esac
            ms=$(median5 startup_ms "$screen" "$file") || return 1
            counted=$(median5 startup_ms "$screen-counted" "$file") || return 1
            shell=$(median5 shell_ms "$file" "$query") || return 1
            awk -v n="$screen" -v t="$table" -v r="$size" -v m="$ms" -v c="$counted" -v s="$shell" -v b="$bare" 'BEGIN {
                printf "%s over %d rows of %s, start to grid painted: %.1f ms (baseline: sqlite3 first 50 rows %.1f ms + bare window %.1f ms = %.1f ms; ratio %.2f); every row counted in the grid: %.1f ms\n",
                    n, r, t, m, s, b, s + b, m / (s + b), c }'
        done
    done
}
bench "start-up to first rows"               startup
bench "server beside the file"               "$BIN/bench-server" "$DB" "$ONE"
# The long run of the crash test (20 kills in the test command): CRASH_KILLS SIGKILLs of a writer.
if cmake --build "$BUILD" -j"$(nproc)" --target tst_crash >>"$BUILD/bench-build.log" 2>&1; then
    bench "crash test: ${CRASH_KILLS:-200} kills" env PERSONNEL_CRASH_KILLS="${CRASH_KILLS:-200}" "$BIN/tst_crash"
else
    echo "!! crash test not built (tests off in $BUILD?), see $BUILD/bench-build.log"; failures=$((failures + 1))
fi

echo
[ "$failures" -eq 0 ] && echo "all benchmarks ran" || echo "$failures benchmark(s) failed"
exit $(( failures > 0 ))
