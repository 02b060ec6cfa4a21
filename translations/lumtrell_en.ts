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
    <name>lumtrell::Language</name>
    <message>
        <source>语言设置 language=%1 无效（应为 zh 或 en），已按系统语言显示</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
