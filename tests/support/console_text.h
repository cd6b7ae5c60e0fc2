// The program's console texts as the tests expect them, written out independently of the
// program's own table (UTF-8 here, turned into Shift-JIS for the comparison).
#pragma once
#include <iconv.h>

#include <stdexcept>
#include <string>

namespace fixture {

inline std::string sjis(const std::string& utf8) {
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* to = out.data();
    size_t out_left = out.size();
    size_t r = iconv(cd, &in, &in_left, &to, &out_left);
    iconv_close(cd);
    if (r == (size_t)-1) throw std::runtime_error("not Shift-JIS: " + utf8);
    out.resize(out.size() - out_left);
    return out;
}

inline const std::string& banner() {
    static const std::string text = sjis("<<< ﾎﾟﾗﾘｽﾜﾙﾂ(PS) .PAC ﾛｰﾀﾞｰ Ver.0.10 by ﾑｷﾞﾀ >>>\n\n");
    return text;
}

inline const std::string& usage() {
    static const std::string text = sjis(
        "Usage : paclook [option] filename [outdir]\n\n☆パラメータ\n\n"
        "  filename : .pac のファイル名           (wildcard 使用可)\n"
        "  outdir   : .bmp の出力先ディレクトリ名 (省略時カレント)\n"
        "  option   : -k キー入力待ちをしない\n"
        "             -b キー入力待ち時 BEEP を鳴らさない\n"
        "             -c コンバータとして動作     (※ option は複数指定不可)\n\n"
        "☆キー操作\n\n"
        "  [ESC]    : 強制終了\n"
        "  [S]      : 表示中の画像を BMP で保存   (キー入力待ち時のみ)\n");
    return text;
}

inline std::string note() { return sjis("\t未対応のフォーマットです."); }
inline std::string no_out_dir() { return sjis("\n出力先ﾃﾞｨﾚｸﾄﾘ が見つかりません."); }
inline std::string aborted() { return sjis("\n中断します."); }
inline std::string cannot_create() { return sjis("\nﾌｧｲﾙが作れません."); }
inline std::string cannot_write() { return sjis("\nﾌｧｲﾙが書けません."); }
inline std::string no_input() { return sjis("\n入力ﾌｧｲﾙが参照できません."); }

}  // namespace fixture
