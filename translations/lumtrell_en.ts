<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutWindow</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>当前版本：</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Lumtrell 开发组</source>
        <translation>Lumtrell team</translation>
    </message>
    <message>
        <source>程序下载 &amp; 使用帮助</source>
        <translation>Download &amp; help</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>站点1</source>
        <translation>Site 1</translation>
    </message>
    <message>
        <source>站点2</source>
        <translation>Site 2</translation>
    </message>
    <message>
        <source>站点3</source>
        <translation>Site 3</translation>
    </message>
    <message>
        <source>站点4</source>
        <translation>Site 4</translation>
    </message>
    <message>
        <source>站点5</source>
        <translation>Site 5</translation>
    </message>
    <message>
        <source>站点6</source>
        <translation>Site 6</translation>
    </message>
    <message>
        <source>站点7</source>
        <translation>Site 7</translation>
    </message>
    <message>
        <source>站点8</source>
        <translation>Site 8</translation>
    </message>
    <message>
        <source>自动签到</source>
        <translation>Sign-in</translation>
    </message>
    <message>
        <source>添加签到</source>
        <translation>Add rule</translation>
    </message>
    <message>
        <source>删除签到</source>
        <translation>Delete rule</translation>
    </message>
    <message>
        <source>撤销删除</source>
        <translation>Undo delete</translation>
    </message>
    <message>
        <source>放回刚删除的签到规则（Ctrl+Z），保存配置之前有效</source>
        <translation>Puts back the sign-in rule deleted last (Ctrl+Z), until the next save</translation>
    </message>
    <message>
        <source>立即签到</source>
        <translation>Sign in now</translation>
    </message>
    <message>
        <source>现在执行全部签到规则</source>
        <translation>Carries out every sign-in rule now</translation>
    </message>
    <message>
        <source>刷新间隔10分钟</source>
        <translation>Refresh 10 min</translation>
    </message>
    <message>
        <source>站点间隔5秒</source>
        <translation>Site interval 5 s</translation>
    </message>
    <message>
        <source>保存配置</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>挂机测试</source>
        <translation>Test run</translation>
    </message>
    <message>
        <source>关于&amp;&amp;更新</source>
        <translation>About</translation>
    </message>
    <message>
        <source>一键托盘挂机</source>
        <translation>Run in tray</translation>
    </message>
</context>
<context>
    <name>lumtrell::AboutWindow</name>
    <message>
        <source>当前版本 v%1</source>
        <extracomment>%1 is the version number (&quot;1.4.2&quot;).</extracomment>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>lumtrell::BrowserPage</name>
    <message>
        <source>身份验证</source>
        <translation>Authentication</translation>
    </message>
    <message>
        <source>%1 要求输入用户名和密码。</source>
        <translation>%1 asks for a user name and password.</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
</context>
<context>
    <name>lumtrell::DataFolder</name>
    <message>
        <source>数据文件夹 %1 不是只由你写入的文件夹（%2）。

别人可以在其中放入链接或换掉文件，所以 Lumtrell 不在这里启动。请用 --data-dir 给出一个属于你、别人不能写入的文件夹（例如 ~/lumtrell），或者改正这个文件夹的所有者和权限（chmod 700）。</source>
        <translation>The data folder %1 is not a folder that only you can write to: it %2.

Others could put links in it or swap its files, so Lumtrell does not start on it. Use --data-dir to give a folder of your own that no one else can write to (~/lumtrell, say), or correct this folder&apos;s owner and permissions (chmod 700).</translation>
    </message>
</context>
<context>
    <name>lumtrell::Language</name>
    <message>
        <source>语言设置 language=%1 无效（应为 zh 或 en），已按系统语言显示</source>
        <translation>The language setting language=%1 is not valid (it should be zh or en); the desktop&apos;s language is used</translation>
    </message>
</context>
<context>
    <name>lumtrell::MainWindow</name>
    <message>
        <source>填写规则：G/P@站点编号#实际网址&lt;POST数据&gt;。如：</source>
        <translation>Rule format: G/P@site number#address&lt;POST data&gt;. For example:</translation>
    </message>
    <message>
        <source>G@1#http://bbs.example.com/get.php （直接访问即可签到的地址）</source>
        <translation>G@1#http://bbs.example.com/get.php (visiting it signs in)</translation>
    </message>
    <message>
        <source>G@2#http://forum.example.net/get.php&amp;formhash={formhash} （直接访问但有一个变量）</source>
        <translation>G@2#http://forum.example.net/get.php&amp;formhash={formhash} (with a variable)</translation>
    </message>
    <message>
        <source>P@3#http://club.example.org/post.php&lt;formhash={formhash}&gt;（POST且有变量）</source>
        <translation>P@3#http://club.example.org/post.php&lt;formhash={formhash}&gt; (POST, variable)</translation>
    </message>
    <message>
        <source>变量以{}包含，这个变量名必须是按钮的name，变量值是按钮的value，如：{formhash}。</source>
        <translation>A variable goes in {}: a button&apos;s name, which stands for its value, e.g. {formhash}.</translation>
    </message>
    <message>
        <source>POST提交内容写在&lt;&gt;里，以k=v形式书写，POST方式内容部分依然可以使用一个变量。</source>
        <translation>POST data goes in &lt;&gt; as k=v; it may hold one variable too.</translation>
    </message>
    <message>
        <source>间隔刷新%1分钟</source>
        <extracomment>The caption beside the refresh slider; %1 is the number of minutes as the settings file gives it.</extracomment>
        <translation>Refresh %1 min</translation>
    </message>
    <message>
        <source>站点间隔%1秒</source>
        <extracomment>The caption beside the site interval slider; %1 is the number of seconds.</extracomment>
        <translation>Site interval %1 s</translation>
    </message>
    <message>
        <source>空闲中，先配置网址，测试挂机，保存配置，日后使用一键托盘挂机。</source>
        <translation>Idle. Enter the addresses, try a test run and save; then use Run in tray.</translation>
    </message>
    <message>
        <source>已保存信息到配置文件</source>
        <translation>Saved to the settings file</translation>
    </message>
    <message>
        <source>保存失败，配置文件无法写入</source>
        <translation>Save failed: the settings file cannot be written</translation>
    </message>
    <message>
        <source>配置文件%1，已用默认设置，保存不会写入它</source>
        <extracomment>%1 says what is wrong with the settings file (&quot;is not a file&quot;, say).</extracomment>
        <translation>The settings file %1: the default settings are in use, and a save will not write to it</translation>
    </message>
    <message>
        <source>计划设置有误：%1；计划未启用</source>
        <translation>The plan is wrong: %1; the plan is off</translation>
    </message>
    <message>
        <source>浏览器数据目录无法写入，登录只保留到本次退出</source>
        <translation>The browser data folder cannot be written: logins last only until you quit</translation>
    </message>
    <message>
        <source>论坛网址，例如 https://bbs.example.com/</source>
        <translation>Forum address, e.g. https://bbs.example.com/</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Notify</translation>
    </message>
    <message>
        <source>推送通知与每日汇总</source>
        <translation>Push notifications and the daily digest</translation>
    </message>
    <message>
        <source>运行状态：</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>当前运行状态或提示</source>
        <translation>The current status or a hint</translation>
    </message>
    <message>
        <source>停止测试</source>
        <translation>Stop test</translation>
    </message>
    <message>
        <source>挂机测试</source>
        <translation>Test run</translation>
    </message>
    <message>
        <source>停止一键挂机</source>
        <translation>Stop tray run</translation>
    </message>
    <message>
        <source>一键托盘挂机</source>
        <translation>Run in tray</translation>
    </message>
    <message>
        <source>通知设置有误：%1</source>
        <translation>The notification settings are wrong: %1</translation>
    </message>
    <message>
        <source>；</source>
        <extracomment>Between two problems said at once on the status line.</extracomment>
        <translation>; </translation>
    </message>
    <message>
        <source>签到规则%1（站点%2）：未登录。请在站点%2的页面登录，之后自动再试。</source>
        <translation>Rule %1 (Site %2): signed out. Log in on the page of Site %2; the sign-in is tried again by itself.</translation>
    </message>
    <message>
        <source>签到规则%1（站点%2）：需要验证。请在站点%2的页面完成验证后点立即签到。</source>
        <translation>Rule %1 (Site %2): check needed. Pass the check on the page of Site %2, then click Sign in now.</translation>
    </message>
    <message>
        <source>签到规则%1（站点%2）：今日%3次尝试均未成功（%4）。</source>
        <extracomment>%3 is the number of tries a day, %4 the last verdict.</extracomment>
        <translation>Rule %1 (Site %2): none of today&apos;s %3 tries succeeded (%4).</translation>
    </message>
    <message>
        <source>运行记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>运行记录无法保存到文件：%1</source>
        <translation>The record cannot be saved to its file: %1</translation>
    </message>
    <message>
        <source>Lumtrell 签到</source>
        <translation>Lumtrell sign-in</translation>
    </message>
    <message>
        <source>Lumtrell 运行记录</source>
        <translation>Lumtrell record</translation>
    </message>
    <message>
        <source>计划</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>签到时段、静默时段与间隔浮动</source>
        <translation>Sign-in window, quiet hours and interval variation</translation>
    </message>
    <message>
        <source>计划 %1 ✓</source>
        <extracomment>The plan button with the day&apos;s sign-in minute (%1, &quot;08:30&quot;); a kept one has a mark.</extracomment>
        <translation>Plan %1 ✓</translation>
    </message>
    <message>
        <source>计划 %1</source>
        <translation>Plan %1</translation>
    </message>
    <message>
        <source>今日 %1 已签</source>
        <translation>Signed in today at %1</translation>
    </message>
    <message>
        <source>今日签到 %1</source>
        <translation>Sign-in today at %1</translation>
    </message>
    <message>
        <source>今天在签到时段内抽到的签到时刻</source>
        <translation>The minute drawn today within the sign-in window</translation>
    </message>
</context>
<context>
    <name>lumtrell::PlanDialog</name>
    <message>
        <source>计划</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>签到时段</source>
        <translation>Sign-in window</translation>
    </message>
    <message>
        <source>默认空：每天第一次刷新时签到</source>
        <translation>Empty by default: sign in at the day&apos;s first refresh</translation>
    </message>
    <message>
        <source>静默时段</source>
        <translation>Quiet hours</translation>
    </message>
    <message>
        <source>默认空：全天运行；可跨午夜</source>
        <translation>Empty by default: run all day; may cross midnight</translation>
    </message>
    <message>
        <source>刷新间隔浮动 %</source>
        <translation>Refresh variation %</translation>
    </message>
    <message>
        <source>默认 0，最多 %1，不低于 1 分钟</source>
        <translation>Default 0, at most %1, never below 1 minute</translation>
    </message>
    <message>
        <source>站点间隔浮动 %</source>
        <translation>Site interval variation %</translation>
    </message>
    <message>
        <source>默认 0，最多 %1，不低于 1 秒</source>
        <translation>Default 0, at most %1, never below 1 second</translation>
    </message>
    <message>
        <source>每天在签到时段内随机选一分钟签到；程序在时段之后才启动或唤醒时，在第一次刷新时补签。静默时段内不刷新，结束后继续。</source>
        <translation>Each day the sign-in takes place at a minute picked at random within the sign-in window; when the program starts or wakes after the window, it signs in at the first refresh. There is no refresh during quiet hours; refreshing resumes when they end.</translation>
    </message>
    <message>
        <source>确认(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>lumtrell::SaveQuestion</name>
    <message>
        <source>友情提醒</source>
        <translation>Reminder</translation>
    </message>
    <message>
        <source>配置已修改但未保存，是否保存到配置文件？</source>
        <translation>The settings have changed and are not saved. Save them to the settings file?</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>lumtrell::SiteJump</name>
    <message>
        <source>网址未填写</source>
        <translation>No address entered</translation>
    </message>
</context>
<context>
    <name>lumtrell::SiteTab</name>
    <message>
        <source>跳转</source>
        <translation>Go</translation>
    </message>
</context>
<context>
    <name>lumtrell::StatusLine</name>
    <message>
        <source>&#x3000;</source>
        <extracomment>Between two parts of the status line (the message, the day&apos;s sign-ins).</extracomment>
        <translation> | </translation>
    </message>
</context>
<context>
    <name>lumtrell::TimedReminder</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>友情提醒</source>
        <translation>Reminder</translation>
    </message>
</context>
<context>
    <name>lumtrell::TrayMode</name>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>开机自动托盘挂机</source>
        <translation>Start in tray at login</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>开机自动托盘挂机设置失败：%1</source>
        <translation>Start in tray at login could not be set: %1</translation>
    </message>
</context>
<context>
    <name>lumtrell::main</name>
    <message>
        <source>网页无法加载</source>
        <translation>Pages cannot load</translation>
    </message>
    <message>
        <source>Lumtrell 正以 root 身份运行，浏览器引擎开着沙箱时拒绝以 root 运行，所以网页无法加载，浏览框保持空白。

请以普通用户运行 Lumtrell；或者设置环境变量 QTWEBENGINE_DISABLE_SANDBOX=1 后再启动（浏览器引擎将不用沙箱运行）。

窗口和设置照常可用。</source>
        <translation>Lumtrell is running as root, and the browser engine refuses to run as root with its sandbox on, so no page can load and the browser boxes stay empty.

Run Lumtrell as an ordinary user, or set the environment variable QTWEBENGINE_DISABLE_SANDBOX=1 before starting it (the browser engine then runs without its sandbox).

The window and the settings work as usual.</translation>
    </message>
</context>
</TS>
