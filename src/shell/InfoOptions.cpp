#include "InfoOptions.h"

#include "ProgramVersion.h"

#include <cstdio>
#include <cstring>

std::optional<int> answerInfoOption(int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("personnel %s\n", kProgramVersion);
        return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs("用法：personnel [--help | --version]\n"
                   "事业单位人事管理系统：员工档案、工资、培训、查询、报表、登录账户和数据库备份。\n"
                   "程序打开它所在文件夹中的数据库 mang.mdb；数据库和第一个账户由 personnel-admin create 建立\n"
                   "（见 personnel-admin --help）。设置 Database 或环境变量 PERSONNEL_DATABASE 为\n"
                   "postgresql://用户@服务器/数据库 时，改用服务器上的数据库。\n"
                   "  --help     显示本说明\n"
                   "  --version  显示版本\n",
            stdout);
        return 0;
    }
    return std::nullopt;
}
