/*
 * Compares the long texts of four widgets, and the layout of the electronic invoice pages, with
 * literal tables. The text test cuts a label's text or a browser's document into paragraphs and
 * matches them one by one. The layout test flattens a grid into a set of named cells and its
 * stretch factors into a vector, so that a whole layout is compared in one expectation. Both tests
 * use the shared window fixture as it is and so have to call start() themselves before they look
 * anything up.
 */
#include "support/rich_text.h"
#include "support/window_fixture.h"

#include <QGridLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QTextDocumentFragment>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace velmo {
namespace {

/// Like paragraphs(), for a document with pictures: a picture reads as its resource path.
QStringList document_paragraphs(const QTextDocument& document)
{
    // The HTML gives the paragraphs in the same form as for a label, but a picture is left in it
    // as a bare placeholder character. The loop below goes back to the document for the picture's
    // name.
    QStringList result = paragraphs(document.toHtml());
    // Moves in step with the paragraphs, which relies on paragraphs() giving one entry for each
    // text block. An entry too many or too few would pair a picture with the wrong block.
    QTextBlock block = document.begin();
    for (QString& paragraph : result) {
        // Qt stores a picture as one object replacement character whose format holds the image's
        // name. The whole paragraph has to be that character, so this covers a picture that stands
        // alone in its block, where it is the first fragment; a picture amid words is left as it
        // is.
        if (paragraph == QChar::ObjectReplacementCharacter)
            paragraph = block.begin().fragment().charFormat().toImageFormat().name();
        // Advances for plain paragraphs too, or the two sequences would drift apart after the
        // first one.
        block = block.next();
    }
    return result;
}

// The help document, paragraph by paragraph; a picture reads as its resource path.
const QStringList help_document{
    "【产品优势】",
    "    本软件适用于商超、医药、五金、电子、农产品、地产、餐饮、教育、电商等各个行业。",
    "    "
    "我们认真倾听用户的声音，持续更新完善产品和服务。支持个性化的开票需求，欢迎加好友，可远程演示"
    "。",
    "【主要功能】",
    "支持范围：航信金税盘，百望税控盘，税务Ukey。",
    "发票支持：纸质专普票，电子票，收购票。",
    "适用范围：清单导入，批量开票。",
    "金额支持：含税单价/金额，不含税单价/金额。数据精确，0误差。",
    "税率支持：支持1%、3%、5%、6%、9%、13%，0税率，免税，特殊优惠等。格式支持：小数点，百分号。",
    "",
    "自动计算：数量，单价，金额这3项，只需要录入其中2个即可，剩下一个可以自动计算。比如：录入数量和"
    "金额，单价可自动计算。或录入单价和金额，数量可自动计算。",
    "",
    "内置检查：内置必填项检查，税号检查、商品编码检查、税率检查、各项长度检查、计算关系检查、特殊字"
    "符过滤、空白字符过滤、金额超限检查等数十项。",
    "每一项检查都是精雕细琢，可以减少失误、防止开票出错。",
    "",
    "多重防护，避免开错：",
    "1.导入模板有数据检查，可预览分类名，显示所有票面信息，发票数量，汇总金额，税额，价税合计。",
    "2.生成xml前，再次检查。",
    "3.生成xml后，有数据汇总，生成数量、金额合计、税额合计、价税合计，方便数据核对。",
    "",
    "拆分累加：对超过发票上限的商品数据，可以自动分配发票。",
    "也可以按照不同的购方名称，自动分配发票。",
    "此功能可具体化设置，设置每个票的金额范围，可选择设置按最大金额开，或保持数量为整数。",
    "重点：拆分后的含税金额，能够和原来的金额保持一致。",
    "此项功能精心设计，十分稳定，强烈推荐！",
    "",
    "数据合并：对同类商品，进行数量的合并。",
    "方便汇总销售订单数据，可减少明细数据行数。",
    "汇总后数据精确，和原有的含税金额，可以保持一致。",
    "",
    "【商品编码】：支持多种模式，进行匹配，总有一种适合你！",
    "导入模板后，可以显示每行的分类名，如*谷物*，方便对比检查。",
    "商品编码的填写是重点，也是难点。我们支持多种模式：",
    "1.如果已知商品编码，可直接填到模板。不勾选“匹配商品编码”。",
    "2.支持从开票软件，导入商品编码txt、xml和xls，进行自动匹配。",
    "3."
    "当出现新商品名称，可自动添加到“商品编码”库，方便手动赋码。新的商品名称，可以自动复制，方便用于"
    "批量查询。",
    "4."
    "设置编码：可手动设置单个商品的编码，搜索对应关键词，设置商品编码。和开票软件中操作类似，顺畅"
    "。",
    "5.批量设置编码：可批量设置空白行的商品编码。",
    "6."
    "智能赋码：不需要填写商品编码，可根据接口，自动匹配商品和服务税收分类编码。匹配完成后，还可以单"
    "个修改。",
    "",
    "运行稳定：持续更新，值得拥有。",
    "在线帮助：使用手册，操作视频。可远程操作演示，及时解决问题。",
    "",
    "",
    "【环境】",
    "1.支持win7-win10，不支持xp.",
    "2.如果提示：“no space on disk”，表示磁盘空间不足，请先清理磁盘。",
    "3.如果提示：“无法定位程序输入点于动态链接库api-ms-win-crt-runtime-l1-1-0.dll上”",
    "找到：组件\\vc_redist.2015.x64,vc_redist.2015.x86.exe。如果是32位系统，则安装x86,"
    "如果是64位系统，则安装x64。",
    "",
    "【概览】",
    "放到桌面，解压到文件夹",
    "1.基础设置",
    "2.导入商品编码，导入客户编码。",
    "设置默认销方（电子票需要设置），默认购方。",
    "3.填写简易模板、完整模板、自定义模板",
    "4.导入模板，生成xml。",
    "5.在开票界面，手工导入/批量导入。",
    "【1.基础设置】",
    "·开票软件：航信（白盘），百望（黑盘），Ukey选“百望”即可。",
    "·开票类型：注意，如果选错开票类型，会导入失败。",
    "专普（纸质专普票），",
    "收购（收购票），",
    "电子（电子发票）。",
    "·编码版本号：一般默认39.0，有更新的话，可以修改。这里填写错误会导致无法导入。",
    "·单价类型：默认含税，表示在录入模板中的单价，为含税单价。",
    "·发票版本：表示发票不含税上限，单位是万元，默认是10。举例：比如发票不含税开99999."
    "99，表示是10万；税率0.13的情况下，含税可以开11.3万，也表示是10万。",
    "·这个设置的目的是发票上限的检查，和拆分累加的基础。",
    "·拆分模式：默认数量取整，在拆分时，能尽量保持数量为整数。数量模式：在拆分时，尽量按最大的发票"
    "上限进行拆分，此时数量会出现小数。",
    "·发票下限：百分比，默认95。在拆分累加时，发票达到这个下限，则分为一张发票。",
    "·发票上限：百分比，默认100。在拆分累加时，发票的最大金额，是这个百分比。",
    "·开票人，收款人，复核人：按实际填写，需要多个人名的，填写完人名后，按回车键，可保存至下列菜单"
    "，可以手动进行选择。",
    "·匹配购方信息：如果模板中有购方名称，勾选此选项，可按客户编码中的信息进行匹配。适用于完整模板"
    "和自定义模板。",
    "·匹配商品编码：",
    "情况1：如果商品编码各不相同，且原始表格中无商品编码数据，则此处勾选。表示使用商品编码模块中维"
    "护好的数据，进行商品编码匹配。",
    "使用简易模板时，此处必须勾选。",
    "情况2：如果商品编码已知，或是固定的，则此处不勾选。使用完整模板或自定义模板，填写“商品编码”列"
    "。",
    "·保留单价数量：生成的单据中，默认保存单价和数量。如果不勾选，则生成的单据中不含有单价和数量，"
    "注意填写模板时，单价数量仍然要填写上。",
    "·自动拆分累加：勾选此项，则自动进行拆分累加。如果是批量开票，则使用完整模板或自定义模板中的单"
    "据号，此处不勾选。",
    "·非成品油企业：勾选此项，在智能编码过程中，遇到石油类商品编码，会自动替换。",
    "·同意使用协议：使用前请自行阅读。",
    "",
    "简要设置总结：",
    "设置开票软件，开票类型，发票版本，开票人，收款人，复核人。",
    "如果想使用“商品编码”模块，匹配商品编码，则勾选“匹配商品编码”；",
    "如果已知商品编码，可直接填写到完整模板，则不勾选“匹配商品编码”。",
    "",
    "如果想使用发票超限自动分份，可以勾选“自动拆分累加”。",
    "如果不想带单价、数量，则不勾选“保留单价数量”，但在模板中，需要数量都填1，用于内部计算。",
    "",
    "【2.导入商品编码、客户编码】",
    "2.1商品编码模块中的数据，可以从开票软件导入，",
    "开票软件——商品编码——导出商品编码.txt、xml，",
    ":/image/export_spbm_a.jpg",
    ":/image/export_spbm_b.jpg",
    "清单软件——商品编码——导入商品编码。",
    ":/image/soft_import_spbm.jpg",
    "",
    "排序：点击税收分类编码标题，可以按商品编码排序，可以看到哪些商品编码是空白的，方便进行补充。",
    "查询：搜索商品名称，支持模糊搜索。",
    "导入excel：可以把excel数据导入进来。excel文件的格式，详见“导出excel”。",
    "导出excel：把当前数据导出到excel表。",
    "编码库更新：更新基础的商品编码库。",
    "检查修复：可检查修改后的商品编码是否正确，并更新编码简称。",
    "增加：手动增加一行。",
    "",
    "设置编码：选择某行，点击此按钮，可以单独设置商品编码。",
    "变更石油类：成品油和石油制品类商品编码，正常企业无法导入，点击此按钮，可替换石油类的商品编码"
    "。",
    "批量设置编码：批量设置空白行的商品编码。如果选择了某行，则默认以此行的商品编码进行填充，也可以"
    "手动输入新的商品编码。",
    "",
    "删除：删除1行数据。可以按shift同时选中多行，进行删除。",
    "清空：删除所有商品编码数据。",
    "",
    "智能赋码：可以筛选无商品编码的商品名称，自动匹配商品编码。如果匹配结果有错误，请手动修改。",
    "",
    "",
    "2.2导入客户编码，操作类似。",
    "",
    "2.3设置默认销方，默认购方",
    "当开具电子发票时，需要设置默认销方信息。",
    "进入“客户编码”，选择某行数据，点击“设置默认销方”。",
    ":/image/set_base_seller.jpg",
    "",
    "2.4智能添加，可以直接粘贴客户信息，自动分析并添加。支持多种格式，可以自行测试。",
    ":/image/smart_add_khbm.jpg",
    "",
    "",
    "【3.填写模板】",
    "",
    "简易模板，完整模板，自定义模板三选一。",
    "对应文件夹中：清单模板-简易.xls，清单模板-完整.xls，或自己的表格（对应自定义模板）。",
    "",
    "3.1简易模板：",
    ":/image/simple_model.jpg",
    "·使用简易模板，需要提前导入商品编码，并勾选“匹配商品编码”选项。",
    "·必填项包括商品名称、数量、单价、税率、金额。",
    "·税率填小数，如0.03。",
    "·单价、金额是否含税，在清单软件的“单价类型”进行设置。",
    "·数量、单价、金额，这3项可以只填2项。",
    "只填数量、单价，让金额空着，导入后可自动计算。",
    "只填数量、金额，让单价空着，导入后可自动计算。",
    "",
    "3.2完整模板",
    ":/image/full_model.jpg",
    "必填项：购方名称、商品名称、数量、含税单价、税率。（以单价类型：含税为例。）",
    "商品编码可以直接填写在本表，或者在“商品编码”模块中，进行维护。",
    "",
    "·单据号：不同购方，进行多客户批量开票的，则：不勾选“自动拆分累加”，在单据号列，填写1、2、3，表"
    "示第几个发票，可用于区分不同的发票。",
    "·如果是百望和Ukey，则购方信息建议填全。",
    "·备注，用\\n表示换行，如第一行\\n第二行。如果一个单据有多行明细的，只需要在第一行的“备注”位置"
    "，填好备注内容。",
    "",
    "·关于商品编码（商品和服务税收分类编码，简称：商品编码）：",
    "如果不勾选“匹配商品编码”，则需要在模板中填写商品编码。",
    "如果勾选“匹配商品编码”，则在模板中不填写，使用“商品编码”模块中的数据，进行匹配。",
    "",
    "·单价类型：含税，必填项包括购方名称、商品名称、数量、含税单价、税率、含税金额。",
    "·单价类型：不含税，必填项包括购方名称、商品名称、数量、单价、税率、金额。",
    "",
    "·数量，含税单价，含税金额。这3项只填其中2项即可，如：只填数量，含税金额；或者只填价格，含税金"
    "额。",
    "在导入模板后，剩余项目，可以自动计算。",
    "",
    "·折扣，折扣列是否含税，和单价类型的设置有关。",
    "折扣，含税折扣，折扣率：三选一，选填。单价类型为含税时，填写到含税折扣，单价类型不含税时，填写"
    "到折扣。",
    "折扣率优先级大于折扣，意思是同时存在折扣率和折扣时，按折扣率计算折扣。",
    "",
    "·税收政策标识，零税率标识，优惠政策说明：正常税率时，此处不填。免税时，分别填写：1,1，免税。",
    "",
    "·其他列，可不填。",
    "【4.导入模板，生成xml】",
    "打开清单软件，",
    "·点“导入简易模板”，“导入完整模板”，或“自定义模板”，3选1。",
    "·点击“生成xml”",
    "文件路径：如果是纸质票，选“单张发票导入”文件夹；电子票，选“单张电子发票导入\"。",
    ":/image/main_control.jpg",
    "",
    "导入进来，就可以预览发票的金额，税额，价税合计，商品的分类名等信息。",
    "如果内容不正确，请修改模板后，再进行导入。",
    "如：",
    "·删除金额为空或0的行。",
    "·数量，单价，金额填写不完整的，要补充完整。",
    "·数值列，如：数量，单价，金额税率，出现非数字的，要删除或修改。",
    "·商品编码不完整，或错误的，需要修改或补充：",
    "勾选了“匹配商品编码”，可进入“商品编码”模块，下拉到底部，补充商品和服务税收分类编码。",
    "未勾选“匹配商品编码”，表示是自己填写的商品编码，需要补充或修改商品编码。",
    ":/image/fill_spbm.jpg",
    "",
    "【5.手工导入】",
    "打开开票界面，导入——手工导入，选择xml文件，然后点击“选择”按钮。即可预览、修改。",
    "旧版纸质票导入",
    ":/image/import_a.jpg",
    "",
    ":/image/import_b.jpg",
    ":/image/import_c.jpg",
    ":/image/import_d.jpg",
    "",
    "新版电子票导入：",
    ":/image/import_electronic_invoice.jpg",
    "",
    "",
    "【6.批量导入】",
    "批量导入，是直接开具发票。",
    "如果数据错误，可能导致发票作废，因此，建议先手工导入预览一下。",
    "批量导入完成后，可进入发票查询，查看开票结果，进行打印。",
    "",
    "6.1设置",
    "航信：发票填开——批量开票，",
    "百望：开票界面——导入——导入设置",
    "Ukey:开票界面——目录设置/导入——导入设置。",
    "",
    ":/image/import_batch_a.jpg",
    "",
    "导入文件路径：选择“导入文件”文件夹。",
    "备份文件路径：选择“备份文件”文件夹",
    "回写文件路径：选择“回写文件”文件夹。",
    "轮询时间：10",
    "",
    "注意：纸质票和电子票，都在“导入文件”中。",
    "“开票类型”必须设置正确，纸质票选“专普”，电子票选“电子”。",
    "如果设置错误，会导致导入失败。",
    "",
    ":/image/import_batch_b.jpg",
    "",
    "6.2开始批量开票",
    "航信：点“开始批量开票”，则正式进行批量开具。",
    "稍后在发票查询中，查询开票结果。",
    "百望：开票界面——导入——批量导入",
    "Ukey:开票界面——导入/批量导入。",
    "旧版航信，批量开票",
    ":/image/import_batch_c.jpg",
    "",
    "新版本，在：发票填开，批量填开界面，进行设置。",
    ":/image/import_batch_set.jpg",
    "",
    ":/image/new_import_batch_a.jpg",
    "",
    ":/image/new_import_batch_b.jpg",
    "",
    "【7.电票下载发送】",
    "功能说明：批量开票完成后，下载电票pdf，和发送邮件。",
    "7.1电票设置：",
    "·账号密码，用于下载电票pdf.",
    "·邮箱设置，支持QQ邮箱和163邮箱。如果邮箱未设置过，可以进入网页版邮箱，设置，开启SMTP功能，设置"
    "客户端授权码。可以发送测试邮件。",
    "·邮件标题，邮件内容，可默认，",
    "设置完成，点击“保存”",
    "7.2完整模板：",
    "填写完整模板时，如果需要发送邮件，则在邮箱列，填写电子邮箱。",
    "7.3自动下载+发送邮件：",
    "批量开票完成后，点击“自动下载+发送邮件”，可以自动下载发票文件，发送电子邮件。",
    "7.4查询，单个下载，发送邮件：",
    "输入日期，关键词，可以查询。",
    "选择某行，点击“下载”，下载单个发票文件；",
    "选择某行，点击“发送邮件”，发送单个邮件。",
    "",
    "【8.相关问题】",
    "8.1主程序不见了，被360删除",
    "解决办法：进入360安全卫士——木马查杀——恢复区，勾选：清单软件，恢复并加入信任。下次就不会被删除"
    "啦。",
    "说明：软件无病毒，可以使用其他杀毒软件查询。",
    "8.2字体太大或太小，显示不全",
    "桌面空白处：右击——个性化——显示——设置自定义文本大小。选择100%或125%，应用/确定。",
    "",
};

// One widget and the text it has to show. The kind of widget is not stored, as the test finds it
// out by lookup.
struct RichText
{
    // The object name in the form; it serves for the lookup and as the trace of a failure.
    const char* widget;
    // One entry for each paragraph, in order of appearance. Blank paragraphs count as well, so
    // they have to be listed to keep the later ones in line.
    QStringList expected;
};

// The last entry copies help_document while the program starts. Objects of one source file are
// initialised in the order of their definition, so that list must stay above this array. Blank
// paragraphs are written as "" for the two browsers, whereas the texts of the two labels end in a
// "\n" entry.
const RichText rich_texts[]{
    {"label_19",
     {"【设置说明】", "电票接口设置：输入账号，密码。用于下载电票pdf。",
      "发件箱设置：作为发送电子邮件的发件箱，需要设置。", "支持qq邮箱，163邮箱。",
      "发送邮件服务器地址，163邮箱：smtp.163.com，QQ邮箱：smtp.qq.com",
      "端口：163邮箱：25或465，QQ邮箱：465或587",
      "邮箱smtp授权码：非邮箱密码，非QQ密码，需要单独进入网页版邮箱，进行设置。",
      "邮件发送内容：设置邮件的标题，和正文。", "发送测试邮件：设置完成后，向自己发送1封测试邮件。",
      "\n"}},
    {"label_20",
     {"【功能说明】", "1.自动下载+发邮件：对最新开的票，自动下载电票pdf，自动发送邮件。",
      "下载的pdf，在“电子发票文件”文件夹。", "改名的文件，在“电子发票文件改名”文件夹。",
      "发送邮件，需要先“发件箱设置”，“邮件内容设置”。", "收件人，在“清单模板-完整”中填写。",
      "2.自动发邮件：对于已经下载，但邮件未发送成功的pdf，进行批量发送。",
      "3.查询：输入开票的起止日期，查询电子票。", "4.全选/全不选：全选或不选当前页的所有行。",
      "手动选择：可以鼠标按下拖动，或者按住shift，选中多行。",
      "5.下载：对已选的一行，下载电票pdf。",
      "6.发送邮件：对已选的一行，发送邮件，此行填写电子邮箱。", "\n"}},
    {"textBrowser",
     {"【操作建议】",
      "1.基础设置：只需要设置一次即可。后续不用重复设置。",
      "2.电子发票：如果要开电子票，请先到“客户编码”页面，新增销方信息，选择此行，点击“设置销方”。",
      "3.商品编码：即商品和服务税收分类编码，可以采用多种方式进行填写。",
      "A.已知商品编码，则不勾选“匹配商品编码”，",
      "直接填写到完整模板的“商品编码”列。",
      "",
      "B.勾选“匹配商品编码”，表示从本软件的“商品编码”界面，按照商品名称进行匹配。",
      "首先，维护基础商品编码库。",
      "",
      "来源1：从开票软件导入商品编码：",
      "·进入开票软件——商品编码——导出 商品编码.txt或xml。",
      "·清单软件——商品编码——导入商品编码，选择文件，即可导入。",
      "",
      "来源2：手动设置商品编码：",
      "·商品编码界面，选择某个商品行，点击“设置编码”，自动进入查询界面（商品和服务税收分类编码），",
      "·您可以搜索关键词，支持模糊搜索，查询商品编码，",
      "·单击某行，点击“设置”。",
      "",
      "其次，当导入出现新商品名称，补充新商品的编码。",
      "·导入模板后，提示有新的商品名称。",
      "·双击可以填写，可以复制粘贴。",
      "·补充完整后，再导入模板即可。",
      "",
      "C.【智能编码接口】",
      "功能方法：",
      "填写好账密，即可全自动按照商品名称，匹配商品编码。",
      "匹配精准度约95%以上。",
      "匹配逻辑：",
      "·优先按照已有的商品编码数据进行匹配，减少调用量。",
      "·只对新出现的商品，使用接口进行匹配。",
      "·对接口获取的商品编码，自动保存。",
      "注意事项：",
      "匹配完成后，如果某些商品编码是错误的，可单独进行修改。",
      "修改完成后，再导入模板即可。",
      "",
      "",
      "",
      "",
      ""}},
    {"help_textBrowser", help_document},
};

TEST_F(WindowTest, PageTextsHaveEveryParagraph)
{
    // Nothing has started the window yet: this test runs on WindowTest itself, without a SetUp of
    // its own as other fixtures have.
    start();
    for (const RichText& text : rich_texts) {
        // Paragraph numbers repeat from one widget to the next, so a failure needs the widget's
        // name beside them.
        SCOPED_TRACE(text.widget);
        QStringList shown;
        // findChild() gives null when the name belongs to a widget of another class. That sorts
        // the labels from the browsers without a type column in the table.
        if (auto* label = window().findChild<QLabel*>(text.widget))
            shown = paragraphs(label->text());
        else
            shown = document_paragraphs(*widget<QTextBrowser>(text.widget).document());
        // The bound is the shorter of the two lists, so neither is read past its end. Numbers in
        // the message count from 1: index 0 is reported as paragraph 1. When a paragraph is
        // missing or added, those after it shift and fail too, so the first number reported is the
        // place to look.
        for (int i = 0; i < std::min(shown.size(), text.expected.size()); ++i)
            EXPECT_EQ(shown[i], text.expected[i]) << "paragraph " << i + 1;
        // Needed besides the loop: a text that stops after 10 of 12 paragraphs would match in all
        // 10 comparisons and fail only here. It comes last and is not fatal, so the differing
        // paragraphs are reported as well.
        EXPECT_EQ(shown.size(), text.expected.size());
    }
}

using Cell = std::tuple<int, int, int, int>;

/// The cells of a grid, by the widget's name or, for a spacer, its size hint and policies.
std::set<std::pair<QString, Cell>> cells(QGridLayout& grid)
{
    // A set makes the order in which items were added to the grid irrelevant. The cell is part of
    // the key, so like spacers stay apart: the records grid has three of the same size and
    // policies, in columns 0, 2 and 11.
    std::set<std::pair<QString, Cell>> result;
    for (int index = 0; index < grid.count(); ++index) {
        Cell cell;
        // The names are bound by reference to the tuple's elements, so getItemPosition() fills the
        // cell itself through their addresses. With plain auto they would refer to a copy, and the
        // cell would stay all zeros.
        auto& [row, column, rows, columns] = cell;
        grid.getItemPosition(index, &row, &column, &rows, &columns);
        QLayoutItem* item = grid.itemAt(index);
        QString name;
        // A spacer has no object name, so it is described by what sets it apart in a layout.
        if (QSpacerItem* spacer = item->spacerItem()) {
            const QSizePolicy policy = spacer->sizePolicy();
            // The policies go in as the integer values of their enumerators. The expected names
            // are built from the same enumerators, so no such number has to be written down.
            name = QString("spacer %1x%2 %3/%4")
                       .arg(spacer->sizeHint().width())
                       .arg(spacer->sizeHint().height())
                       .arg(policy.horizontalPolicy())
                       .arg(policy.verticalPolicy());
        } else {
            // Holds for an item with a widget. A nested layout has none, so a grid that contains
            // one cannot be read by this function.
            name = item->widget()->objectName();
        }
        // Two items that agree in both name and cell would leave one entry.
        result.emplace(name, cell);
    }
    return result;
}

// The accessor is passed in because box layouts have stretch() while grids have rowStretch() and
// columnStretch(). It is called with 0 up to count - 1, and a count of 0 gives an empty vector.
std::vector<int> stretches(int count, const std::function<int(int)>& stretch)
{
    std::vector<int> result;
    for (int index = 0; index < count; ++index)
        result.push_back(stretch(index));
    return result;
}

TEST_F(WindowTest, ElectronicInvoicePagesAreLaidOutInTheirCells)
{
    start();
    // Has to follow the format that cells() uses, down to the spaces, since the two are compared
    // as text.
    const QString minimum_expanding =
        QString("spacer 20x40 %1/%2").arg(QSizePolicy::Minimum).arg(QSizePolicy::Expanding);

    QVBoxLayout& page = *form().verticalLayout_3;
    // The length comes from the layout itself, so this also demands exactly four items. The first
    // three divide spare height as 2, 8 and 1 parts of 11, and the fourth has no share. The extra
    // parentheses shield the commas of the braces from the macro.
    EXPECT_EQ(stretches(page.count(), [&](int i) { return page.stretch(i); }),
              (std::vector<int>{2, 8, 1, 0}));
    // Ties the factor 0 to its widget: the text browser is the item that claims no part of the
    // spare height.
    EXPECT_EQ(page.itemAt(3)->widget(), form().invoice_textBrowser);

    QGridLayout& records = *form().gridLayout_21;
    // Column 8 is empty, and no item starts in row 1, which is crossed by the tall spacers and the
    // line. Moving the lower buttons up to row 1 would look much the same in the form but fails
    // here.
    const std::set<std::pair<QString, Cell>> record_cells{
        {minimum_expanding, {0, 0, 3, 1}},  {"pushButton_37", {0, 1, 1, 1}},
        {minimum_expanding, {0, 2, 3, 1}},  {"line", {0, 3, 4, 1}},
        {"label_12", {0, 4, 1, 1}},         {"dateEdit", {0, 5, 1, 1}},
        {"label_21", {0, 6, 1, 1}},         {"lineEdit_8", {0, 7, 1, 1}},
        {"pushButton_31", {0, 9, 1, 1}},    {"pushButton_7", {0, 10, 1, 1}},
        {minimum_expanding, {0, 11, 3, 1}}, {"pushButton_40", {2, 1, 1, 1}},
        {"label_15", {2, 4, 1, 1}},         {"dateEdit_2", {2, 5, 1, 1}},
        {"pushButton_4", {2, 7, 1, 1}},     {"pushButton_36", {2, 9, 1, 1}},
        {"pushButton_18", {2, 10, 1, 1}},
    };
    // One comparison covers missing, extra and misplaced items.
    EXPECT_EQ(cells(records), record_cells);
    // Twelve columns, as the last spacer stands in column 11. With no factors set, the size
    // policies and hints of the items decide how the width is shared.
    EXPECT_EQ(stretches(12, [&](int i) { return records.columnStretch(i); }),
              std::vector<int>(12, 0));
    // Goes beyond the grid above: pushButton_32 to pushButton_35 are not among its cells, and
    // widget() finds them by name alone.
    for (const char* name :
         {"pushButton_37", "pushButton_40", "pushButton_31", "pushButton_36", "pushButton_7",
          "pushButton_18", "pushButton_4", "pushButton_34", "pushButton_32", "pushButton_33",
          "pushButton_35", "dateEdit", "dateEdit_2", "lineEdit_8"}) {
        const QSizePolicy policy = widget(name).sizePolicy();
        // Minimum takes the width of the size hint as the lower limit, so a button's text is not
        // squeezed, while Expanding below lets the control grow with the height of its row.
        EXPECT_EQ(policy.horizontalPolicy(), QSizePolicy::Minimum) << name;
        EXPECT_EQ(policy.verticalPolicy(), QSizePolicy::Expanding) << name;
    }

    QGridLayout& settings = *form().gridLayout_23;
    // Nothing starts in column 1; it is there for the items that span columns 0 and 1, groupBox_4
    // and label_19. The wide spacer of row 3 has its policies the other way round from the rest,
    // as it stretches sideways across all five columns.
    const std::set<std::pair<QString, Cell>> settings_cells{
        {"groupBox_6", {0, 0, 1, 1}},
        {minimum_expanding, {0, 2, 2, 1}},
        {"groupBox_5", {0, 3, 2, 1}},
        {minimum_expanding, {0, 4, 1, 1}},
        {"groupBox_4", {1, 0, 1, 2}},
        {"groupBox_9", {2, 0, 1, 5}},
        {QString("spacer 908x20 %1/%2").arg(QSizePolicy::Expanding).arg(QSizePolicy::Minimum),
         {3, 0, 1, 5}},
        {"label_19", {4, 0, 2, 2}},
        {"label_20", {4, 3, 2, 2}},
    };
    EXPECT_EQ(cells(settings), settings_cells);
    // Six rows, since the two labels start in row 4 and span two. The factors add up to 10:
    // groupBox_5, which covers rows 0 and 1, is due 6/10 of the spare height, and the labels are
    // due 1/10, as their second row has factor 0.
    EXPECT_EQ(stretches(6, [&](int i) { return settings.rowStretch(i); }),
              (std::vector<int>{3, 3, 2, 1, 1, 0}));
    EXPECT_EQ(stretches(5, [&](int i) { return settings.columnStretch(i); }),
              std::vector<int>(5, 0));

    // The save button stands between two spacers that keep their width.
    QBoxLayout& save = *form().horizontalLayout_3;
    // Fatal, because the loop dereferences what itemAt() returns, and that is null for an index
    // past the end.
    ASSERT_EQ(save.count(), 3);
    // Skips index 1, the middle item, where the button stands.
    for (int index : {0, 2}) {
        QSpacerItem* spacer = save.itemAt(index)->spacerItem();
        // Null if the item is a widget, so this has to stop the test before the spacer's size is
        // read.
        ASSERT_TRUE(spacer);
        // The two hints are equal, which puts the button in the middle. With Minimum as the
        // horizontal policy, the pair holds at least 2 × 374 = 748 pixels free beside it.
        EXPECT_EQ(spacer->sizeHint(), QSize(374, 59));
        EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }
}

} // namespace
} // namespace velmo
