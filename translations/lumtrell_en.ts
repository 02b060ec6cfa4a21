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
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>在选中的签到规则之后放一份副本（Ctrl+D）</source>
        <translation>Put a copy of the selected rule right after it (Ctrl+D)</translation>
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
    <name>lumtrell::AnswerJudge</name>
    <message>
        <source>未等到回答</source>
        <translation>Cut short before the answer</translation>
    </message>
</context>
<context>
    <name>lumtrell::BrowserBox</name>
    <message>
        <source>超时</source>
        <extracomment>Why a load failed: it did not end within the time limit.</extracomment>
        <translation>timed out</translation>
    </message>
    <message>
        <source>页面占用内存超过%1 MB</source>
        <extracomment>Why a load failed: the page&apos;s renderer grew past the memory bound (in MB).</extracomment>
        <translation>the page used more than %1 MB of memory</translation>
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
    <name>lumtrell::DayTally</name>
    <message>
        <source>今日签到 %1/%2</source>
        <translation>Today&apos;s sign-ins %1/%2</translation>
    </message>
    <message>
        <source>，</source>
        <extracomment>Joins the day&apos;s tally and the notes on the sites.</extracomment>
        <translation>, </translation>
    </message>
    <message>
        <source>需要登录</source>
        <translation>login needed</translation>
    </message>
    <message>
        <source>需要验证</source>
        <translation>check needed</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>网络错误</source>
        <translation>network error</translation>
    </message>
    <message>
        <source>稍后重试</source>
        <translation>retries later</translation>
    </message>
    <message>
        <source>结果未知</source>
        <translation>unknown result</translation>
    </message>
    <message>
        <source>签到规则%1 %2</source>
        <extracomment>A note of the day&apos;s tally on a rule without a site.</extracomment>
        <translation>Rule %1: %2</translation>
    </message>
    <message>
        <source>%1 未知</source>
        <extracomment>How many rules got an unknown answer today: &quot;2 unknown&quot;.</extracomment>
        <translation>%1 unknown</translation>
    </message>
    <message>
        <source>今日签到 %1/%2 成功</source>
        <translation>Sign-ins today: %1/%2 succeeded</translation>
    </message>
    <message>
        <source>待签</source>
        <extracomment>A rule not tried yet today, in the daily digest.</extracomment>
        <translation>not tried yet</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>A note of the day&apos;s tally on a site (%1 its name, or &quot;Site 3&quot;): &quot;Site 3 needs login&quot;.</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>lumtrell::ExportDialog</name>
    <message>
        <source>Lumtrell 设置 (*.json);;所有文件 (*)</source>
        <translation>Lumtrell setup (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>Export setup</translation>
    </message>
    <message>
        <source>网址、站点名称、间隔、签到规则、计划和通知设置写入一个 JSON 文件，可在另一台电脑或另一个数据文件夹中导入。</source>
        <translation>The addresses, site names, intervals, sign-in rules, plan and notification settings go into one JSON file, which another computer or data folder can import.</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>包含通知密钥（notify_token 和通知地址中的参数）</source>
        <translation>Include the notification secrets (notify_token and the parameters of the notification address)</translation>
    </message>
    <message>
        <source>不勾选时，文件中没有令牌；导入时保留对方已有的令牌</source>
        <translation>Unticked, the file holds no token; an import keeps the token already there</translation>
    </message>
    <message>
        <source>通知设置中没有密钥</source>
        <translation>The notification settings hold no secret</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>lumtrell::ImportPreview</name>
    <message>
        <source>导入设置</source>
        <translation>Import setup</translation>
    </message>
    <message>
        <source>从 %1 导入，将有 %2 项改动。导入后点“保存配置”写入配置文件。</source>
        <extracomment>%1 is the file, %2 the number of changes.</extracomment>
        <translation>Importing from %1 makes %2 changes. After the import, click “Save settings” to write them to the settings file.</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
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
        <source>P@3#http://club.example.org/post.php&lt;formhash={formhash}&gt;（POST且有变量）</source>
        <translation>P@3#http://club.example.org/post.php&lt;formhash={formhash}&gt; (POST, variable)</translation>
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
    <message>
        <source>已保存信息到配置文件；其中有通知令牌，文件已改为仅本人可读写</source>
        <translation>Saved to the settings file; it holds a notification token, so it is now readable and writable by you alone</translation>
    </message>
    <message>
        <source>配置文件中有通知令牌，其他用户也能读取；保存一次即改为仅本人可读写</source>
        <translation>The settings file holds a notification token that other users can read; save once to make it yours alone</translation>
    </message>
    <message>
        <source>页面已登录（在框中完成）</source>
        <translation>The page is signed in (done in the box)</translation>
    </message>
    <message>
        <source>没有签到规则</source>
        <translation>There are no sign-in rules</translation>
    </message>
    <message>
        <source>今日签到已全部完成，没有要签的规则</source>
        <translation>Today&apos;s sign-ins are all done; no rule to sign in</translation>
    </message>
    <message>
        <source>G@2#http://forum.example.net/get.php?id=sign&amp;formhash={formhash} （访问且有变量）</source>
        <translation>G@2#http://forum.example.net/get.php?id=sign&amp;formhash={formhash} (with a variable)</translation>
    </message>
    <message>
        <source>变量以{}包含，如{formhash}：页面上隐藏输入框的名字(name)，签到时填入它的值。</source>
        <translation>A variable in {}, e.g. {formhash}: the name of a hidden input on the page; its value is sent.</translation>
    </message>
    <message>
        <source>站点名称</source>
        <translation>Site name</translation>
    </message>
    <message>
        <source>站点%1的名称（最多%2个字，留空则显示编号）：</source>
        <extracomment>%1 is the site&apos;s number.</extracomment>
        <translation>Name of Site %1 (at most %2 characters; empty shows the number):</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>把网址、名称、签到规则、计划和通知设置导出为文件</source>
        <translation>Export the addresses, names, sign-in rules, plan and notification settings to a file</translation>
    </message>
    <message>
        <source>导入…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>从导出的文件导入设置，先列出改动</source>
        <translation>Import the settings of an exported file, listing the changes first</translation>
    </message>
    <message>
        <source>已导出设置到 %1</source>
        <translation>Setup exported to %1</translation>
    </message>
    <message>
        <source>导出失败，%1 无法写入：%2</source>
        <translation>Export failed, %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>无法导入 %1：%2；设置未改动</source>
        <extracomment>%1 is the file, %2 why it cannot be imported.</extracomment>
        <translation>Cannot import %1: %2; the settings are unchanged</translation>
    </message>
    <message>
        <source>%1 中的设置与现在相同，没有改动</source>
        <translation>The settings in %1 are the same as now; nothing changed</translation>
    </message>
    <message>
        <source>已导入 %1 项改动，尚未保存：点“保存配置”写入配置文件</source>
        <extracomment>%1 counts the changes.</extracomment>
        <translation>Imported %1 changes, not saved yet: click “Save settings” to write them to the settings file</translation>
    </message>
</context>
<context>
    <name>lumtrell::Notifier</name>
    <message>
        <source>%1：%2</source>
        <extracomment>A sign-in rule and its verdict: &quot;Rule 2 (Site 3): Signed in&quot;.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1：%2，稍后自动再试</source>
        <translation>%1: %2, will try again by itself later</translation>
    </message>
    <message>
        <source>Lumtrell 签到</source>
        <translation>Lumtrell sign-in</translation>
    </message>
    <message>
        <source>Lumtrell 站点</source>
        <translation>Lumtrell site</translation>
    </message>
    <message>
        <source>载入失败</source>
        <translation>Load failed</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Lumtrell 每日汇总</source>
        <translation>Lumtrell daily digest</translation>
    </message>
    <message>
        <source>%1，1分钟后再试</source>
        <translation>%1, trying again in 1 minute</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <extracomment>A verdict and its reason: &quot;Failed (HTTP 403)&quot;.</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1：页面载入失败</source>
        <translation>%1: the page failed to load</translation>
    </message>
    <message>
        <source>%1：页面疑似已退出登录，请在%1的页面登录</source>
        <translation>%1: the page looks signed out, please log in on the page of %1</translation>
    </message>
    <message>
        <source>%1：页面恢复正常</source>
        <translation>%1: the page is back to normal</translation>
    </message>
</context>
<context>
    <name>lumtrell::NotifyDialog</name>
    <message>
        <source>通知</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>通知方式</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>令牌</source>
        <translation>Token</translation>
    </message>
    <message>
        <source>会话编号</source>
        <translation>Chat ID</translation>
    </message>
    <message>
        <source>请求方法</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>{&quot;msg&quot;:&quot;{title} {text}&quot;}  或  title={title}&amp;text={text}
可用：{title} {text} {site} {verdict} {time}</source>
        <translation>{&quot;msg&quot;:&quot;{title} {text}&quot;}  or  title={title}&amp;text={text}
Available: {title} {text} {site} {verdict} {time}</translation>
    </message>
    <message>
        <source>内容模板</source>
        <translation>Body template</translation>
    </message>
    <message>
        <source>只报失败</source>
        <translation>Failures only</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>Everything</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>HH:MM，空着不发每日汇总</source>
        <translation>HH:MM, empty for no daily digest</translation>
    </message>
    <message>
        <source>每日汇总</source>
        <translation>Daily digest</translation>
    </message>
    <message>
        <source>测试通知</source>
        <translation>Test notification</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>服务器与主题</source>
        <translation>Server and topic</translation>
    </message>
    <message>
        <source>https://ntfy.sh/你的主题</source>
        <translation>https://ntfy.sh/your-topic</translation>
    </message>
    <message>
        <source>设备地址</source>
        <translation>Device address</translation>
    </message>
    <message>
        <source>https://api.day.app/你的设备码</source>
        <translation>https://api.day.app/your-device-key</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>转发地址</source>
        <translation>Relay address</translation>
    </message>
    <message>
        <source>空着用服务自己的地址</source>
        <translation>Empty: the service&apos;s own address</translation>
    </message>
    <message>
        <source>机器人令牌</source>
        <translation>Bot token</translation>
    </message>
    <message>
        <source>访问令牌（可空）</source>
        <translation>Access token (optional)</translation>
    </message>
    <message>
        <source>每日汇总时间应为 HH:MM（如 21:30），或空着</source>
        <translation>The daily digest time should be HH:MM (such as 21:30), or empty</translation>
    </message>
    <message>
        <source>Lumtrell 测试通知</source>
        <translation>Lumtrell test notification</translation>
    </message>
    <message>
        <source>这是一条测试通知。
今日签到结果会这样送到。</source>
        <translation>This is a test notification.
The day&apos;s sign-in results will arrive like this.</translation>
    </message>
    <message>
        <source>通知失败：%1</source>
        <translation>Notification failed: %1</translation>
    </message>
    <message>
        <source>发送中…</source>
        <translation>Sending…</translation>
    </message>
    <message>
        <source>已发送：HTTP %1</source>
        <translation>Sent: HTTP %1</translation>
    </message>
    <message>
        <source>%1
回应：%2</source>
        <extracomment>The outcome, and on a line of its own the start of the service&apos;s answer.</extracomment>
        <translation>%1
Answer: %2</translation>
    </message>
</context>
<context>
    <name>lumtrell::NotifySettings</name>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Telegram 机器人</source>
        <translation>Telegram bot</translation>
    </message>
    <message>
        <source>网页钩子（webhook）</source>
        <translation>Webhook</translation>
    </message>
    <message>
        <source>notify=%1 不是可用的通知方式，通知已关闭（可用：off、ntfy、bark、serverchan、pushplus、telegram、webhook）</source>
        <extracomment>Starts with the key as written in the settings file.</extracomment>
        <translation>notify=%1 is not a known channel, notifications are off (known: off, ntfy, bark, serverchan, pushplus, telegram, webhook)</translation>
    </message>
    <message>
        <source>notify_method=%1 应为 GET 或 POST，按 POST 发送</source>
        <extracomment>Starts with the key as written in the settings file.</extracomment>
        <translation>notify_method=%1 should be GET or POST, sending with POST</translation>
    </message>
    <message>
        <source>notify_on=%1 应为 failures 或 all，只报失败</source>
        <extracomment>Starts with the key as written in the settings file.</extracomment>
        <translation>notify_on=%1 should be failures or all, telling failures only</translation>
    </message>
    <message>
        <source>digest_time=%1 不是 HH:MM 时间，不发每日汇总</source>
        <extracomment>Starts with the key as written in the settings file.</extracomment>
        <translation>digest_time=%1 is not an HH:MM time, no daily digest is sent</translation>
    </message>
    <message>
        <source>%1 需要 notify_url（地址）</source>
        <translation>%1 needs notify_url (the address)</translation>
    </message>
    <message>
        <source>%1 的 notify_url 不是 http(s) 地址</source>
        <translation>The notify_url of %1 is not an http(s) address</translation>
    </message>
    <message>
        <source>ntfy 的 notify_url 需要带主题，如 https://ntfy.sh/主题</source>
        <translation>The notify_url of ntfy needs a topic, such as https://ntfy.sh/topic</translation>
    </message>
    <message>
        <source>%1 需要 notify_token</source>
        <translation>%1 needs notify_token</translation>
    </message>
    <message>
        <source>%1 需要 notify_chat（会话编号）</source>
        <translation>%1 needs notify_chat (the chat ID)</translation>
    </message>
    <message>
        <source>GET 请求不能带 JSON 内容模板，请改用 POST 或表单模板</source>
        <translation>A GET request cannot carry a JSON body template, please use POST or a form template</translation>
    </message>
</context>
<context>
    <name>lumtrell::OwnLogins</name>
    <message>
        <source>%1改用独立登录，沿用此前保留的独立登录数据</source>
        <extracomment>%1 is the site&apos;s label (its name, or 站点N).</extracomment>
        <translation>%1 now logs in on its own, with the own login data kept from before</translation>
    </message>
    <message>
        <source>%1改用独立登录：框中尚未登录，请在框中登录</source>
        <translation>%1 now logs in on its own: not logged in yet, log in in its box</translation>
    </message>
    <message>
        <source>%1改回共用登录，独立登录数据已删除</source>
        <translation>%1 shares the login again; its own login data was deleted</translation>
    </message>
    <message>
        <source>%1改回共用登录，独立登录数据已保留</source>
        <translation>%1 shares the login again; its own login data was kept</translation>
    </message>
    <message>
        <source>独立登录</source>
        <translation>Own login</translation>
    </message>
    <message>
        <source>%1改回与其他站点共用登录。删除它的独立登录数据（Cookie、登录）吗？</source>
        <translation>%1 goes back to sharing the login with the other sites. Delete its own login data (cookies, login)?</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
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
    <name>lumtrell::PushRequest</name>
    <message>
        <source>地址无效</source>
        <translation>Invalid address</translation>
    </message>
    <message>
        <source>GET 请求不能带 JSON 内容</source>
        <translation>A GET request cannot carry a JSON body</translation>
    </message>
    <message>
        <source>通知已关闭</source>
        <translation>Notifications are off</translation>
    </message>
    <message>
        <source>通知方式未知</source>
        <translation>Unknown channel</translation>
    </message>
</context>
<context>
    <name>lumtrell::PushSender</name>
    <message>
        <source>%1秒内无回答</source>
        <translation>No answer within %1 seconds</translation>
    </message>
    <message>
        <source>连接被拒绝</source>
        <translation>Connection refused</translation>
    </message>
    <message>
        <source>找不到主机</source>
        <translation>Host not found</translation>
    </message>
    <message>
        <source>对方断开了连接</source>
        <translation>The server closed the connection</translation>
    </message>
    <message>
        <source>TLS 握手失败</source>
        <translation>TLS handshake failed</translation>
    </message>
    <message>
        <source>网络错误（%1）</source>
        <translation>Network error (%1)</translation>
    </message>
    <message>
        <source>重定向到其他主机，未跟随</source>
        <translation>Redirected to another host; not followed</translation>
    </message>
</context>
<context>
    <name>lumtrell::RecordModel</name>
    <message>
        <source>判定：%1</source>
        <translation>Verdict: %1</translation>
    </message>
    <message>
        <source>回应：%1</source>
        <translation>Answer: %1</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>站点</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>事项</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
</context>
<context>
    <name>lumtrell::RecordSignIn</name>
    <message>
        <source>运行中不能录制签到</source>
        <translation>A sign-in cannot be recorded while a run is going on</translation>
    </message>
    <message>
        <source>已添加录制的签到规则（未保存）</source>
        <translation>The recorded sign-in rule was added (not saved)</translation>
    </message>
    <message>
        <source>录制中：请在页面上点一次签到按钮</source>
        <translation>Recording: click the sign-in button on the page once</translation>
    </message>
</context>
<context>
    <name>lumtrell::RecordTab</name>
    <message>
        <source>没有打开文件夹的程序。运行记录的日志文件在这个文件夹里：
%1</source>
        <translation>There is no program to open the folder. The record&apos;s log file is in this folder:
%1</translation>
    </message>
    <message>
        <source>打开日志文件夹</source>
        <translation>Open log folder</translation>
    </message>
    <message>
        <source>日志：%1</source>
        <translation>Log: %1</translation>
    </message>
    <message>
        <source>日志文件夹</source>
        <translation>Log folder</translation>
    </message>
    <message>
        <source>上次看似已登录：%1</source>
        <translation>Last looked signed in: %1</translation>
    </message>
    <message>
        <source>本次运行还没有看似已登录的页面</source>
        <translation>No page has looked signed in during this run yet</translation>
    </message>
    <message>
        <source>看似未登录；%1</source>
        <extracomment>The page looks signed out; then when a page last looked signed in.</extracomment>
        <translation>Looks signed out. %1</translation>
    </message>
</context>
<context>
    <name>lumtrell::RuleCheck</name>
    <message>
        <source>变量缺少“}”</source>
        <translation>the variable lacks &quot;}&quot;</translation>
    </message>
    <message>
        <source>变量名为空</source>
        <translation>the variable&apos;s name is empty</translation>
    </message>
    <message>
        <source>、</source>
        <extracomment>Joins the other &quot;{name}&quot; texts of a rule.
----------
Joins the variables of a rule.</extracomment>
        <translation>, </translation>
    </message>
    <message>
        <source>只有一个变量（%1），%2 按原样发送</source>
        <translation>one variable only (%1), %2 sent as written</translation>
    </message>
    <message>
        <source>空规则，不添加</source>
        <translation>Empty rule, nothing to add</translation>
    </message>
    <message>
        <source>缺少“@”</source>
        <translation>missing &quot;@&quot;</translation>
    </message>
    <message>
        <source>方式须为 G 或 P</source>
        <translation>the method must be G or P</translation>
    </message>
    <message>
        <source>缺少“#”</source>
        <translation>missing &quot;#&quot;</translation>
    </message>
    <message>
        <source>站点编号须为 1 到 8</source>
        <translation>the site number must be 1 to 8</translation>
    </message>
    <message>
        <source>缺少网址</source>
        <translation>missing address</translation>
    </message>
    <message>
        <source>网址无效</source>
        <translation>invalid address</translation>
    </message>
    <message>
        <source>POST 数据须写在 &lt;&gt; 里</source>
        <translation>POST data must be inside &lt;&gt;</translation>
    </message>
    <message>
        <source>“&lt;”缺少“&gt;”</source>
        <translation>&quot;&lt;&quot; without &quot;&gt;&quot;</translation>
    </message>
    <message>
        <source>；</source>
        <extracomment>Joins the problems of a rule.</extracomment>
        <translation>; </translation>
    </message>
    <message>
        <source>站点%1：访问 %2，变量 %3</source>
        <translation>Site %1: opens %2, variable %3</translation>
    </message>
    <message>
        <source>站点%1：访问 %2</source>
        <translation>Site %1: opens %2</translation>
    </message>
    <message>
        <source>站点%1：提交到 %2，变量 %3</source>
        <translation>Site %1: posts to %2, variable %3</translation>
    </message>
    <message>
        <source>站点%1：提交到 %2</source>
        <translation>Site %1: posts to %2</translation>
    </message>
    <message>
        <source>网址须为 http 或 https 网址</source>
        <translation>the address must be an http or https address</translation>
    </message>
    <message>
        <source>JSON 数据无效：%1</source>
        <translation>the JSON data is invalid: %1</translation>
    </message>
    <message>
        <source>站点%1：脚本请求 %2 %3</source>
        <translation>Site %1: script request %2 %3</translation>
    </message>
    <message>
        <source>站点%1：脚本请求 %2 %3，变量 %4</source>
        <translation>Site %1: script request %2 %3, variables %4</translation>
    </message>
    <message>
        <source>请求方法 %1 不能由脚本发送</source>
        <translation>a script cannot send the method %1</translation>
    </message>
    <message>
        <source>请求头“%1”无效</source>
        <translation>the header “%1” is invalid</translation>
    </message>
</context>
<context>
    <name>lumtrell::RuleProposal</name>
    <message>
        <source>表单</source>
        <translation>form</translation>
    </message>
    <message>
        <source>请求发往其他网站（%1），未生成规则</source>
        <translation>The request went to another site (%1): no rule was made</translation>
    </message>
    <message>
        <source>请求是文件上传（multipart），无法录制为规则</source>
        <translation>The request is a file upload (multipart): it cannot be recorded as a rule</translation>
    </message>
    <message>
        <source>请求体超过 8 KB，未生成规则</source>
        <translation>The request body is over 8 KB: no rule was made</translation>
    </message>
</context>
<context>
    <name>lumtrell::RuleRecorder</name>
    <message>
        <source>录制已取消</source>
        <translation>Recording cancelled</translation>
    </message>
    <message>
        <source>录制已停止：两分钟内没有看到请求</source>
        <translation>Recording stopped: no request was seen within two minutes</translation>
    </message>
    <message>
        <source>录制失败：页面在看到请求之前已离开，未生成规则</source>
        <translation>Recording failed: the page went elsewhere before its request was seen; no rule was made</translation>
    </message>
    <message>
        <source>录制失败：站点页面尚未打开</source>
        <translation>Recording failed: the site&apos;s page is not open yet</translation>
    </message>
</context>
<context>
    <name>lumtrell::RuleWords</name>
    <message>
        <source>%1：今日%2次尝试均未成功（%3）。</source>
        <extracomment>%2 is the number of tries a day, %3 the last verdict.</extracomment>
        <translation>%1: all %2 tries today failed (%3).</translation>
    </message>
    <message>
        <source>签到规则%1（%2）</source>
        <extracomment>A sign-in rule and its site (its name, or &quot;Site 3&quot;).</extracomment>
        <translation>Rule %1 (%2)</translation>
    </message>
    <message>
        <source>%1：%2。请在%3的页面登录，之后自动再试。</source>
        <translation>%1: %2. Please log in on the page of %3; it is tried again by itself then.</translation>
    </message>
    <message>
        <source>%1：%2。请在%3的页面完成验证，之后自动再试。</source>
        <translation>%1: %2. Please complete the check on the page of %3; it is tried again by itself then.</translation>
    </message>
</context>
<context>
    <name>lumtrell::RunControl</name>
    <message>
        <source>静默时段，%1 继续</source>
        <translation>Quiet hours, resuming at %1</translation>
    </message>
    <message>
        <source>下次刷新 %1，下次签到 %2</source>
        <translation>Next refresh %1, next sign-in %2</translation>
    </message>
    <message>
        <source>下次刷新 %1</source>
        <translation>Next refresh %1</translation>
    </message>
    <message>
        <source>下次签到 %1</source>
        <translation>Next sign-in %1</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <extracomment>The plan&apos;s times, then the run&apos;s status.</extracomment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>正在执行，已累计刷新%1次，上次执行时间：%2</source>
        <translation>Running, refreshes so far: %1, last run: %2</translation>
    </message>
    <message>
        <source>正在执行，已累计执行%1次，上次执行时间：%2</source>
        <translation>Running, runs so far: %1, last run: %2</translation>
    </message>
    <message>
        <source>已停止刷新，上次刷新%1次，最近执行时间：%2</source>
        <translation>Refresh stopped, refreshes in the last run: %1, last run: %2</translation>
    </message>
</context>
<context>
    <name>lumtrell::RunEvent</name>
    <message>
        <source>通知</source>
        <extracomment>The site column of a push notification.</extracomment>
        <translation>Notify</translation>
    </message>
    <message>
        <source>签到规则%1 %2 %3</source>
        <extracomment>A sign-in rule, its method (G or P) and its address.</extracomment>
        <translation>Rule %1 %2 %3</translation>
    </message>
    <message>
        <source>推送 %1</source>
        <extracomment>A push notification to the address of its service.</extracomment>
        <translation>Push %1</translation>
    </message>
    <message>
        <source>刷新 %1</source>
        <extracomment>A refresh of the site&apos;s address.</extracomment>
        <translation>Refresh %1</translation>
    </message>
    <message>
        <source>%1（变量未在页面找到）</source>
        <translation>%1 (variable not found on the page)</translation>
    </message>
    <message>
        <source>已载入</source>
        <translation>Loaded</translation>
    </message>
    <message>
        <source>通知失败：%1</source>
        <translation>Notification failed: %1</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>Failed: %1</translation>
    </message>
    <message>
        <source>未发送：%1</source>
        <translation>Not sent: %1</translation>
    </message>
    <message>
        <source>未载完</source>
        <translation>Not fully loaded</translation>
    </message>
    <message>
        <source>%1 %2秒</source>
        <extracomment>How long the load took, in seconds.</extracomment>
        <translation>%1 %2 s</translation>
    </message>
    <message>
        <source>%1，疑似已退出登录</source>
        <translation>%1, looks signed out</translation>
    </message>
    <message>
        <source>%1，标题「%2」</source>
        <translation>%1, title &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <extracomment>A verdict and why.</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>判定：%1</source>
        <translation>Verdict: %1</translation>
    </message>
    <message>
        <source>回应：%1</source>
        <translation>Answer: %1</translation>
    </message>
</context>
<context>
    <name>lumtrell::RunGatherer</name>
    <message>
        <source>页面未在时限内就绪，变量无值</source>
        <translation>The page was not ready in time, the variable has no value</translation>
    </message>
    <message>
        <source>站点编号不在1至8之间</source>
        <translation>The site number is not between 1 and 8</translation>
    </message>
    <message>
        <source>方法不是G或P</source>
        <translation>The method is not G or P</translation>
    </message>
    <message>
        <source>变量名为空或缺少“}”</source>
        <translation>The variable name is empty or lacks &quot;}&quot;</translation>
    </message>
    <message>
        <source>页面上没有名为%1的元素</source>
        <translation>The page has no element named %1</translation>
    </message>
    <message>
        <source>页面给出的地址不是http或https网址，已拒绝打开</source>
        <translation>The page gave an address that is not http or https; it was not opened</translation>
    </message>
</context>
<context>
    <name>lumtrell::RunPlan</name>
    <message>
        <source>签到时段</source>
        <translation>Sign-in window</translation>
    </message>
    <message>
        <source>静默时段</source>
        <translation>Quiet hours</translation>
    </message>
    <message>
        <source>刷新间隔浮动</source>
        <translation>Refresh interval variation</translation>
    </message>
    <message>
        <source>站点间隔浮动</source>
        <translation>Site interval variation</translation>
    </message>
    <message>
        <source>%1应写成 时:分-时:分，例如 08:00-09:00（留空为关闭）</source>
        <translation>%1 must be written as HH:MM-HH:MM, e.g. 08:00-09:00 (empty turns it off)</translation>
    </message>
    <message>
        <source>%1的开始与结束相同</source>
        <translation>%1: the start and the end are the same</translation>
    </message>
    <message>
        <source>%1应为 0 到 %2 之间的整数（百分比）</source>
        <translation>%1 must be a whole number from 0 to %2 (percent)</translation>
    </message>
    <message>
        <source>签到时段 %1 跨过了午夜：签到时段须在同一天之内，开始早于结束</source>
        <translation>Sign-in window %1 crosses midnight: the sign-in window must lie within one day, its start before its end</translation>
    </message>
    <message>
        <source>签到时段 %1 落在静默时段 %2 之内，两者矛盾</source>
        <translation>Sign-in window %1 falls within quiet hours %2: the two contradict each other</translation>
    </message>
</context>
<context>
    <name>lumtrell::RunRecord</name>
    <message>
        <source>%1：%2，%3</source>
        <extracomment>A site (or a push), what was asked for and what came of it.</extracomment>
        <translation>%1: %2, %3</translation>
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
    <name>lumtrell::SettingsFile</name>
    <message>
        <source>不是普通文件</source>
        <extracomment>Follows &quot;the settings file&quot;.</extracomment>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>大于 64 MB</source>
        <extracomment>Follows &quot;the settings file&quot;.</extracomment>
        <translation>is larger than 64 MB</translation>
    </message>
</context>
<context>
    <name>lumtrell::SetupCommand</name>
    <message>
        <source>数据文件夹 %1 %2；Lumtrell 不使用别人能控制的文件夹</source>
        <extracomment>%1 is the data folder, %2 why it is refused.</extracomment>
        <translation>the data folder %1 %2; Lumtrell does not use a folder that others control</translation>
    </message>
    <message>
        <source>没有配置文件 %1，没有可导出的设置</source>
        <translation>there is no settings file %1, so there is nothing to export</translation>
    </message>
    <message>
        <source>配置文件 %1 %2</source>
        <translation>the settings file %1 %2</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <extracomment>%1 is the file, %2 why it was not written.</extracomment>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>已导出设置到 %1：%2 个站点，%3 条签到规则</source>
        <extracomment>%1 is the file; %2 and %3 count the sites with an address and the rules.</extracomment>
        <translation>Setup exported to %1: %2 sites, %3 sign-in rules</translation>
    </message>
    <message>
        <source>文件中含有通知密钥，请妥善保管</source>
        <translation>The file holds the notification secrets: keep it safe</translation>
    </message>
    <message>
        <source>通知密钥未导出（需要时加 --with-secrets）</source>
        <translation>The notification secrets were left out (add --with-secrets to include them)</translation>
    </message>
    <message>
        <source>注意：签到规则%1不会发送（%2），导入此文件时会被拒绝</source>
        <extracomment>%1 is the rule&apos;s number, %2 what is wrong with it.</extracomment>
        <translation>Note: sign-in rule %1 sends nothing (%2); an import of this file will refuse it</translation>
    </message>
    <message>
        <source>无法导入 %1：%2；设置未改动</source>
        <extracomment>%1 is the file, %2 why it cannot be imported.</extracomment>
        <translation>Cannot import %1: %2; the settings are unchanged</translation>
    </message>
    <message>
        <source>数据文件夹 %1 正被运行中的 Lumtrell 使用；请先退出它，或在它的窗口中用“导入…”；设置未改动</source>
        <translation>the data folder %1 is in use by a running Lumtrell; quit it first, or use “Import…” in its window; the settings are unchanged</translation>
    </message>
    <message>
        <source>配置文件 %1 %2；设置未改动</source>
        <translation>the settings file %1 %2; the settings are unchanged</translation>
    </message>
    <message>
        <source>%1 中的设置与现有设置相同，没有改动</source>
        <translation>The settings in %1 are the same as the current ones; nothing changed</translation>
    </message>
    <message>
        <source>配置文件 %1 无法写入；设置未改动</source>
        <translation>the settings file %1 cannot be written; the settings are unchanged</translation>
    </message>
    <message>
        <source>已从 %1 导入到 %2，%3 项改动：</source>
        <extracomment>%1 is the file, %2 the settings file, %3 the number of changes listed after it.</extracomment>
        <translation>Imported %1 into %2, %3 changes:</translation>
    </message>
</context>
<context>
    <name>lumtrell::SetupFile</name>
    <message>
        <source>未知的键“%1”（在 %2 中）</source>
        <extracomment>%1 is the unknown key, %2 where it stands (&quot;the file&quot;, &quot;plan&quot;).</extracomment>
        <translation>unknown key “%1” (in %2)</translation>
    </message>
    <message>
        <source>%1 应为文字</source>
        <translation>%1 must be a text</translation>
    </message>
    <message>
        <source>%1 含有换行</source>
        <translation>%1 holds a line break</translation>
    </message>
    <message>
        <source>%1 应为数组</source>
        <translation>%1 must be an array</translation>
    </message>
    <message>
        <source>%1 有 %2 项，最多 8 个站点</source>
        <extracomment>%1 names the part, %2 how many entries it has.</extracomment>
        <translation>%1 has %2 entries; there are at most 8 sites</translation>
    </message>
    <message>
        <source>%1 应为 0 到 32767 的整数</source>
        <translation>%1 must be a whole number from 0 to 32767</translation>
    </message>
    <message>
        <source>签到规则%1</source>
        <extracomment>A sign-in rule of the file; %1 is its number, from 1.</extracomment>
        <translation>sign-in rule %1</translation>
    </message>
    <message>
        <source>%1 应为对象</source>
        <translation>%1 must be an object</translation>
    </message>
    <message>
        <source>%1 的 own 应为对象</source>
        <translation>the own of %1 must be an object</translation>
    </message>
    <message>
        <source>%1 的设置名“%2”不可用（只能是字母、数字和下划线）</source>
        <translation>%1 has a setting named “%2”, which cannot be used (letters, digits and underscores only)</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>（令牌，不显示）</source>
        <translation>(token, not shown)</translation>
    </message>
    <message>
        <source>（另有密钥，不显示）</source>
        <translation> (with a key, not shown)</translation>
    </message>
    <message>
        <source>不是 JSON 文件：%1（第 %2 字节）</source>
        <extracomment>%1 is the JSON parser&apos;s reason, %2 the byte offset where it stopped.</extracomment>
        <translation>not a JSON file: %1 (at byte %2)</translation>
    </message>
    <message>
        <source>不是 Lumtrell 的设置文件（缺少 &quot;app&quot;: &quot;lumtrell-setup&quot;）</source>
        <translation>not a Lumtrell setup file (no &quot;app&quot;: &quot;lumtrell-setup&quot;)</translation>
    </message>
    <message>
        <source>文件的格式版本（format）缺失或不是正整数</source>
        <translation>the file&apos;s format version (format) is missing or not a positive whole number</translation>
    </message>
    <message>
        <source>文件是更新的格式 %1，本程序只认识到格式 %2；请先更新 Lumtrell</source>
        <extracomment>%1 is the file&apos;s format version, %2 the newest this program reads.</extracomment>
        <translation>the file is of the newer format %1, and this program reads formats up to %2; update Lumtrell first</translation>
    </message>
    <message>
        <source>文件</source>
        <extracomment>Where an unknown key stands: the file&apos;s top level.</extracomment>
        <translation>the file</translation>
    </message>
    <message>
        <source>secrets 应为 true 或 false</source>
        <translation>secrets must be true or false</translation>
    </message>
    <message>
        <source>%1 应为 true 或 false</source>
        <translation>%1 must be true or false</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>文件太大（%1 MB），设置文件最多 %2 MB</source>
        <extracomment>%1 is the file&apos;s size in MB, %2 the largest size read.</extracomment>
        <translation>the file is too large (%1 MB); a setup file has at most %2 MB</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>cannot be read: %1</translation>
    </message>
    <message>
        <source>文件太大，设置文件最多 %1 MB</source>
        <translation>the file is too large; a setup file has at most %1 MB</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>%1 地址</source>
        <extracomment>%1 is &quot;站点N&quot;.</extracomment>
        <translation>%1 address</translation>
    </message>
    <message>
        <source>%1 名称</source>
        <translation>%1 name</translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>刷新间隔（分钟）</source>
        <translation>refresh interval (minutes)</translation>
    </message>
    <message>
        <source>站点间隔（秒）</source>
        <translation>site interval (seconds)</translation>
    </message>
    <message>
        <source>计划：%1</source>
        <translation>plan: %1</translation>
    </message>
    <message>
        <source>通知：%1</source>
        <translation>notify: %1</translation>
    </message>
    <message>
        <source>（已更换）</source>
        <translation> (changed)</translation>
    </message>
    <message>
        <source>新增 %1：%2</source>
        <extracomment>One change of an import: what, and its new value.</extracomment>
        <translation>Added %1: %2</translation>
    </message>
    <message>
        <source>删除 %1：%2</source>
        <translation>Removed %1: %2</translation>
    </message>
    <message>
        <source>替换 %1：%2 → %3</source>
        <translation>Replaced %1: %2 → %3</translation>
    </message>
    <message>
        <source>已有同名文件，且不是 Lumtrell 设置文件，不会覆盖它</source>
        <translation>a file of that name is there and is no Lumtrell setup file; it is not overwritten</translation>
    </message>
    <message>
        <source>%1 独立登录</source>
        <translation>%1 own login</translation>
    </message>
</context>
<context>
    <name>lumtrell::SignInList</name>
    <message>
        <source>格式：G@站点编号#网址 或 P@站点编号#网址&lt;POST数据&gt;，例如 P@3#http://bbs.example.com/plugin.php?id=sign&lt;formhash={formhash}&gt;</source>
        <extracomment>The letters G, P, the &quot;@&quot;, &quot;#&quot;, &quot;&lt;...&gt;&quot; and the example rule are the rule format: keep them.</extracomment>
        <translation>Format: G@site number#address or P@site number#address&lt;POST data&gt;, e.g. P@3#http://bbs.example.com/plugin.php?id=sign&lt;formhash={formhash}&gt;</translation>
    </message>
    <message>
        <source>规则有误：%1</source>
        <translation>Rule error: %1</translation>
    </message>
    <message>
        <source>规则有误：%1（不会发送）</source>
        <translation>Rule error: %1 (sends nothing)</translation>
    </message>
    <message>
        <source>请输入：</source>
        <translation>Sign-in rule</translation>
    </message>
    <message>
        <source>确认输入(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>可留空；文字或 /正则表达式/</source>
        <translation>Optional; text or /regular expression/</translation>
    </message>
    <message>
        <source>成功文字：</source>
        <translation>Success text:</translation>
    </message>
    <message>
        <source>失败文字：</source>
        <translation>Failure text:</translation>
    </message>
    <message>
        <source>上次回答：</source>
        <translation>Last answer:</translation>
    </message>
    <message>
        <source>成功文字有误：%1</source>
        <translation>Success text is invalid: %1</translation>
    </message>
    <message>
        <source>失败文字有误：%1</source>
        <translation>Failure text is invalid: %1</translation>
    </message>
    <message>
        <source>这条规则不会发送任何请求。</source>
        <translation>This rule sends no request at all.</translation>
    </message>
    <message>
        <source>这条规则发送的可能不是想要的请求。</source>
        <translation>The request this rule sends may not be the one you mean.</translation>
    </message>
    <message>
        <source>仍要这样修改吗？</source>
        <translation>Change it like this anyway?</translation>
    </message>
    <message>
        <source>仍要添加吗？</source>
        <translation>Add it anyway?</translation>
    </message>
    <message>
        <source>修改</source>
        <extracomment>The button that keeps the change of a rule with a problem.</extracomment>
        <translation>Change</translation>
    </message>
    <message>
        <source>添加</source>
        <extracomment>The button that adds a rule with a problem.</extracomment>
        <translation>Add</translation>
    </message>
    <message>
        <source>返回修改</source>
        <translation>Keep Editing</translation>
    </message>
    <message>
        <source>脚本请求（如页面的 fetch/XHR）</source>
        <translation>Script request (like the page&apos;s fetch/XHR)</translation>
    </message>
    <message>
        <source>表单（urlencoded）</source>
        <translation>Form (urlencoded)</translation>
    </message>
    <message>
        <source>可留空：G 为 GET，P 为 POST</source>
        <translation>May be empty: GET for G, POST for P</translation>
    </message>
    <message>
        <source>请求体：</source>
        <translation>Body:</translation>
    </message>
    <message>
        <source>方法：</source>
        <translation>Method:</translation>
    </message>
    <message>
        <source>请求头：</source>
        <translation>Headers:</translation>
    </message>
    <message>
        <source>这次点击发出了%1个请求，已选中最像签到的一个：</source>
        <translation>This click made %1 requests; the likeliest sign-in is selected:</translation>
    </message>
    <message>
        <source>密码字段未记录：%1</source>
        <translation>Password fields not recorded: %1</translation>
    </message>
    <message>
        <source>下次将发送：
%1</source>
        <translation>Sends next time:
%1</translation>
    </message>
    <message>
        <source>录制的签到规则</source>
        <translation>Recorded sign-in rule</translation>
    </message>
    <message>
        <source>点击没有发出请求，未生成规则</source>
        <translation>The click made no request; no rule was made</translation>
    </message>
    <message>
        <source>未添加录制的规则</source>
        <translation>The recorded rule was not added</translation>
    </message>
</context>
<context>
    <name>lumtrell::SignInPass</name>
    <message>
        <source>脚本请求没有回答</source>
        <translation>The script request got no answer</translation>
    </message>
</context>
<context>
    <name>lumtrell::SignInRuleModel</name>
    <message>
        <source>不会发送：%1</source>
        <translation>Sends nothing: %1</translation>
    </message>
    <message>
        <source>有误：%1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>空规则，不会发送</source>
        <translation>Empty rule, sends nothing</translation>
    </message>
    <message>
        <source>上次：%1 %2</source>
        <translation>Last: %1 %2</translation>
    </message>
    <message>
        <source>下次尝试：%1</source>
        <translation>Next try: %1</translation>
    </message>
    <message>
        <source>今日尝试已用完（%1次）</source>
        <translation>No tries left today (%1 made)</translation>
    </message>
    <message>
        <source>下次尝试：下一轮刷新</source>
        <translation>Next try: at the next refresh</translation>
    </message>
    <message>
        <source>签到规则%1的成功文字有误：%2</source>
        <translation>Sign-in rule %1: the success text is wrong: %2</translation>
    </message>
    <message>
        <source>签到规则%1的失败文字有误：%2</source>
        <translation>Sign-in rule %1: the failure text is wrong: %2</translation>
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
    <name>lumtrell::SiteNames</name>
    <message>
        <source>站点%1</source>
        <extracomment>A site without a name of its own, by its number: &quot;Site 3&quot;.</extracomment>
        <translation>Site %1</translation>
    </message>
</context>
<context>
    <name>lumtrell::SiteTab</name>
    <message>
        <source>跳转</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>独立登录</source>
        <translation>Own login</translation>
    </message>
    <message>
        <source>此站点用自己的浏览器数据（Cookie、登录），与其他站点分开，可登录另一个账号</source>
        <translation>This site keeps browser data of its own (cookies, login), apart from the other sites: log in with another account</translation>
    </message>
    <message>
        <source>录制签到(&amp;R)</source>
        <translation>&amp;Record</translation>
    </message>
    <message>
        <source>录制签到：点一下，再在页面上点一次网站自己的签到按钮（Esc 或再点一下取消）</source>
        <translation>Record a sign-in: press this, then click the site&apos;s own sign-in button on the page once (Esc or a second press cancels)</translation>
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
    <message>
        <source>立即签到</source>
        <translation>Sign in now</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>已暂停，托盘菜单中点“继续”恢复挂机</source>
        <translation>Paused. Choose Resume in the tray menu to carry on.</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
</context>
<context>
    <name>lumtrell::Verdict</name>
    <message>
        <source>签到成功</source>
        <translation>Signed in</translation>
    </message>
    <message>
        <source>今日已签</source>
        <translation>Already signed today</translation>
    </message>
    <message>
        <source>未登录</source>
        <translation>Signed out</translation>
    </message>
    <message>
        <source>需要验证</source>
        <translation>Check needed</translation>
    </message>
    <message>
        <source>网络错误</source>
        <translation>Network error</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>结果未知</source>
        <translation>Unknown result</translation>
    </message>
    <message>
        <source>没有回答</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>登录表单</source>
        <extracomment>The reason of a signed-out verdict: the answer shows a login form.</extracomment>
        <translation>login form</translation>
    </message>
    <message>
        <source>游客</source>
        <extracomment>The reason of a signed-out verdict: the page greets a guest.</extracomment>
        <translation>guest</translation>
    </message>
    <message>
        <source>页面未载入</source>
        <translation>page not loaded</translation>
    </message>
    <message>
        <source>变量 %1 不在页面</source>
        <translation>variable %1 not on the page</translation>
    </message>
    <message>
        <source>%1 超过%2毫秒，已跳过</source>
        <extracomment>A user&apos;s regular expression ran too long on an answer: %1 is the pattern, %2 the bound in milliseconds.</extracomment>
        <translation>%1 ran longer than %2 ms, skipped</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>验证框</source>
        <extracomment>The reason of a needs-check verdict: the page shows a captcha service&apos;s frame.</extracomment>
        <translation>captcha frame</translation>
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
