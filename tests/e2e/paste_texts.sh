# Shared by the tests of another program's paste (sourced after the server's helpers, which
# define `work` and `fail`): the Big5 locale they run in, the folder with the file that "save"
# writes, the texts they paste beside the bytes that Big5 makes of them, and a wait for a save.

locale -a 2>/dev/null | grep -qi '^zh_TW\.big5$' || { echo "SKIPPED: no zh_TW.BIG5 locale"; exit 77; }
mkdir "$work/files"
printf 'old\r\n' >"$work/files/t.txt"

# 中文, LF, "ab", CR LF, 功 (whose second Big5 byte is a backslash), a lone CR, "z".
printf '\xe4\xb8\xad\xe6\x96\x87\nab\r\n\xe5\x8a\x9f\rz' >"$work/short.txt"
printf '\xa4\xa4\xa4\xe5\r\nab\r\n\xa5\x5c\r\nz' >"$work/short.big5"
# About 40 MB of Chinese and ASCII lines.
line='中文字 dirpad 貼上 0123456789 abcdefghijklmnopqrstuvwxyz'
head -n 600000 < <(yes "$line") >"$work/large.txt"
iconv -f UTF-8 -t BIG5 "$work/large.txt" | sed 's/$/\r/' >"$work/large.big5"

# Waits up to 30 s for the file $1 to equal the file $2.
wait_for_file() {
  for _ in $(seq 300); do
    cmp -s "$1" "$2" && return 0
    sleep 0.1
  done
  return 1
}
