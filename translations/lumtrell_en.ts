<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutWindow</name>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lumtrell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前版本：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lumtrell 开发组</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>程序下载 &amp; 使用帮助</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>站点1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>站点2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>站点3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>站点4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>站点5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>站点6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>站点7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>站点8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动签到</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加签到</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除签到</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>放回刚删除的签到规则（Ctrl+Z），保存配置之前有效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>立即签到</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>现在执行全部签到规则</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新间隔10分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>站点间隔5秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存配置</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>挂机测试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于&amp;&amp;更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一键托盘挂机</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>lumtrell::DayTally</name>
    <message>
        <source>站点%1 需要登录</source>
        <translation>Site %1 needs a login</translation>
    </message>
    <message>
        <source>站点%1 需要验证</source>
        <translation>Site %1 needs a check</translation>
    </message>
    <message>
        <source>站点%1 失败</source>
        <translation>Site %1 failed</translation>
    </message>
    <message>
        <source>站点%1 网络错误</source>
        <translation>Site %1 network error</translation>
    </message>
    <message>
        <source>站点%1 稍后重试</source>
        <translation>Site %1 retries later</translation>
    </message>
    <message>
        <source>站点%1 结果未知</source>
        <translation>Site %1 unknown result</translation>
    </message>
    <message>
        <source>今日签到 %1/%2</source>
        <translation>Today&apos;s sign-ins %1/%2</translation>
    </message>
    <message>
        <source>，</source>
        <extracomment>Joins the day&apos;s tally and the notes on the sites.</extracomment>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>lumtrell::Language</name>
    <message>
        <source>语言设置 language=%1 无效（应为 zh 或 en），已按系统语言显示</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>lumtrell::Notifier</name>
    <message>
        <source>需要登录</source>
        <translation>Login needed</translation>
    </message>
    <message>
        <source>需要验证</source>
        <translation>Check needed</translation>
    </message>
    <message>
        <source>签到规则%1（站点%2）</source>
        <translation>Rule %1 (Site %2)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <extracomment>A sign-in rule and its verdict: &quot;Rule 2 (Site 3): Signed in&quot;.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1：%2，请在站点%3的页面登录</source>
        <translation>%1: %2, please log in on the page of Site %3</translation>
    </message>
    <message>
        <source>%1：%2，请在站点%3的页面完成验证后点立即签到</source>
        <translation>%1: %2, please complete the check on the page of Site %3, then click Sign in now</translation>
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
        <source>%1：今日%2次尝试均未成功（%3）</source>
        <translation>%1: all %2 tries today failed (%3)</translation>
    </message>
    <message>
        <source>Lumtrell 站点</source>
        <translation>Lumtrell site</translation>
    </message>
    <message>
        <source>站点%1：页面载入失败</source>
        <translation>Site %1: the page failed to load</translation>
    </message>
    <message>
        <source>载入失败</source>
        <translation>Load failed</translation>
    </message>
    <message>
        <source>站点%1：页面疑似已退出登录，请在站点%1的页面登录</source>
        <translation>Site %1: the page looks signed out, please log in on the page of Site %1</translation>
    </message>
    <message>
        <source>站点%1：页面恢复正常</source>
        <translation>Site %1: the page is back to normal</translation>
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
        <source>未签到</source>
        <translation>Not signed in</translation>
    </message>
    <message>
        <source>站点%1 %2</source>
        <extracomment>The digest&apos;s note on a site, or on a rule without one: &quot;Site 3: Signed out&quot;.</extracomment>
        <translation>Site %1: %2</translation>
    </message>
    <message>
        <source>签到规则%1 %2</source>
        <translation>Rule %1: %2</translation>
    </message>
    <message>
        <source>今日签到 %1/%2 成功</source>
        <translation>Sign-ins today: %1/%2 succeeded</translation>
    </message>
    <message>
        <source>，</source>
        <extracomment>Between the notes of the daily digest.</extracomment>
        <translation>; </translation>
    </message>
    <message>
        <source>%1，%2</source>
        <extracomment>The day&apos;s tally, then the notes on the sites that did not sign in.</extracomment>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1，1分钟后再试</source>
        <translation>%1, trying again in 1 minute</translation>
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
    <name>lumtrell::PushRequest</name>
    <message>
        <source>站点%1</source>
        <translation>Site %1</translation>
    </message>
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
        <extracomment>Joins the other &quot;{name}&quot; texts of a rule.</extracomment>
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
        <source>站点%1</source>
        <translation>Site %1</translation>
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
    <message>
        <source>未等到回答</source>
        <translation>Cut short before the answer</translation>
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
</context>
</TS>
