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
